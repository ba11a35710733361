#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkReply;

// One GET on its way: the head as soon as the final reply's head has arrived, then the body
// in pieces as it comes, then the end. A transfer that is cancelled signals nothing more.
class HttpTransfer : public QObject {
    Q_OBJECT
public:
    explicit HttpTransfer(QNetworkReply* reply, QObject* parent = nullptr);
    ~HttpTransfer() override;

    // Known once headReceived has come; before that, or when no reply came, false and 0.
    bool hasHead() const { return m_headSent; }
    int status() const;
    // The final reply's first line as the server wrote it, without its line break:
    // "HTTP/1.1 404 Not Found".
    QString statusLine() const;
    // One header of the final reply; empty when it has none.
    QByteArray header(const QByteArray& name) const;

    qint64 bytesAvailable() const;
    QByteArray read(qint64 maxSize);
    QByteArray readAll();

    // After finished: true when the transfer failed (no connection, no answer in time, the
    // connection lost, a redirect it may not follow); an error status of the server alone is
    // not a failure here. A transfer that failed before its final reply has no head.
    bool failed() const { return m_failed; }
    // What went wrong, in the network's words.
    QString errorText() const { return m_errorText; }

    // Ends the transfer at once and quietly.
    void cancel();

Q_SIGNALS:
    void headReceived();
    void bodyReady();
    void finished();

private:
    void takeHead();
    void takeEnd();
    bool isRedirect() const;

    QPointer<QNetworkReply> m_reply;
    bool m_headSent = false;
    bool m_failed = false;
    QString m_errorText;
};
