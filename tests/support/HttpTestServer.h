#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <utility>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests. Each path answers as it was told (status,
// headers, body, plain or chunked, a body cut short, a connection held silent), every request
// is kept for the test to look at, and a path nobody set answers 404.
class HttpTestServer : public QObject {
    Q_OBJECT
public:
    struct Reply {
        int status = 200;
        QByteArray reason;  // empty: the usual phrase of the status
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        bool sendLength = true;      // a Content-Length header
        qint64 announced = -1;       // its value; -1: the body's size
        qint64 cutAfter = -1;        // >= 0: only so many body bytes, then the connection closes
        qint64 holdAfter = -1;       // >= 0: only so many body bytes, then silence with the connection open
        bool silent = false;         // the request is read and never answered
        bool chunked = false;        // the body in chunks of the chunked coding, with no length

        static Reply ok(const QByteArray& body);
        // A redirect to location, with a short body of its own.
        static Reply redirect(int code, const QByteArray& location);
        // 206 with the Content-Range of the whole body, as for "bytes=0-".
        static Reply partial(const QByteArray& body);
        static Reply withStatus(int code, const QByteArray& body = {});
    };

    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers;  // names in lower case
    };

    explicit HttpTestServer(QObject* parent = nullptr);
    ~HttpTestServer() override;

    // Listens on 127.0.0.1 on a free port.
    bool start();
    quint16 port() const;
    // "http://127.0.0.1:port", without a closing "/".
    QString base() const;
    QUrl url(const QString& path) const;

    void set(const QString& path, const Reply& reply);

    QList<Request> requests;

    // A port on 127.0.0.1 where nothing listens: connections to it are refused.
    static quint16 closedPort();

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);

    QTcpServer* m_server = nullptr;
    QHash<QString, Reply> m_replies;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QList<QPointer<QTcpSocket>> m_held;
};

Q_DECLARE_METATYPE(HttpTestServer::Reply)
