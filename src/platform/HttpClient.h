#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QUrl>

#include <utility>

class HttpTransfer;
class QNetworkAccessManager;

// GET requests to the update host. A transfer that stays silent for longer than the time-out
// (waiting for the connection, the head or the next piece of the body) fails.
class HttpClient : public QObject {
    Q_OBJECT
public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    explicit HttpClient(int timeoutMs, QObject* parent = nullptr);

    // Starts a GET. The transfer is a child of this client; the caller deletes it when done
    // with it (deleting it cancels it). Up to five redirects are followed as long as they do not
    // lead from https to plain http; a sixth, or one to plain http, fails the transfer. The head
    // and status seen are those of the final reply.
    HttpTransfer* get(const QUrl& url, const Headers& headers = {});

private:
    QNetworkAccessManager* m_manager;
    int m_timeoutMs;
};
