/*
 * Serves canned HTTP/1.1 replies to tests on the loopback address. start listens on a free port,
 * and accept wires each new socket to readFrom. readFrom buffers until the blank line ending the
 * request head, records the parsed Request and hands it to answer. answer looks up the path
 * without its query and writes the status line, headers and body. It then closes the connection,
 * or for silent and held replies keeps the socket in m_held until the server is destroyed.
 */
#include "HttpTestServer.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {

QByteArray usualReason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // Any status not listed here gets the reason Status, unless the reply gives its own.
    default: return "Status";
    }
}

constexpr QByteArrayView kHeadEnd = "\r\n\r\n";
constexpr qsizetype kChunk = 1000;

// The body in the chunked coding; the closing empty chunk only when the whole body is in it.
QByteArray chunkedBody(const QByteArray& body, bool whole)
{
    QByteArray coded;
    for (qsizetype at = 0; at < body.size(); at += kChunk) {
        const QByteArray piece = body.mid(at, kChunk);
        // Each chunk's size is written in hex, so a 2500-byte body gives chunks of 3e8, 3e8 and
        // 1f4.
        coded += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    if (whole)
        coded += "0\r\n\r\n";
    return coded;
}

}  // namespace

HttpTestServer::Reply HttpTestServer::Reply::ok(const QByteArray& body)
{
    Reply reply;
    reply.body = body;
    return reply;
}

HttpTestServer::Reply HttpTestServer::Reply::redirect(int code, const QByteArray& location)
{
    Reply reply = withStatus(code, "moved to " + location);
    reply.headers.emplace_back("Location", location);
    return reply;
}

HttpTestServer::Reply HttpTestServer::Reply::partial(const QByteArray& body)
{
    Reply reply;
    reply.status = 206;
    reply.body = body;
    // Claims the whole body as the range from byte 0 to its last byte: a 10-byte body gives bytes
    // 0-9/10, and an empty one gives bytes 0-0/0.
    reply.headers.emplace_back("Content-Range", "bytes 0-" + QByteArray::number(qMax<qsizetype>(body.size() - 1, 0)) + '/'
                                               + QByteArray::number(body.size()));
    return reply;
}

HttpTestServer::Reply HttpTestServer::Reply::withStatus(int code, const QByteArray& body)
{
    Reply reply;
    reply.status = code;
    reply.body = body;
    return reply;
}

HttpTestServer::HttpTestServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &HttpTestServer::accept);
}

HttpTestServer::~HttpTestServer()
{
    // Sockets kept open on purpose are aborted so they do not outlive the server; the QPointer
    // check skips any already deleted.
    for (const QPointer<QTcpSocket>& socket : std::as_const(m_held)) {
        if (socket)
            socket->abort();
    }
}

bool HttpTestServer::start()
{
    // Port 0 lets the system choose a free port, which port() then reports.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 HttpTestServer::port() const
{
    return m_server->serverPort();
}

QString HttpTestServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QUrl HttpTestServer::url(const QString& path) const
{
    return QUrl(base() + path);
}

void HttpTestServer::set(const QString& path, const Reply& reply)
{
    m_replies.insert(path, reply);
}

quint16 HttpTestServer::closedPort()
{
    // A port the system just handed out and that nobody listens on any more.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 1;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void HttpTestServer::accept()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Parenting each socket to the server ties its lifetime to the server as well as to its
        // own disconnect.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void HttpTestServer::readFrom(QTcpSocket* socket)
{
    // Data is gathered per socket because a request head can arrive over several reads.
    QByteArray& pending = m_pending[socket];
    pending += socket->readAll();
    const qsizetype end = pending.indexOf(kHeadEnd);
    if (end < 0)
        return;
    const QList<QByteArray> lines = pending.left(end).split('\n');
    // The buffer is dropped once the head is complete, so a later read on the same socket starts a
    // new head.
    m_pending.remove(socket);
    Request request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Header names are trimmed and lower-cased; lines with no colon, or with the colon at the
        // very start, are ignored.
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    requests << request;
    answer(socket, request);
}

void HttpTestServer::answer(QTcpSocket* socket, const Request& request)
{
    QString path = QString::fromUtf8(request.path);
    path = path.left(path.indexOf(u'?') < 0 ? path.size() : path.indexOf(u'?'));
    // Unknown paths are answered with 404 and the body "not here".
    const Reply reply = m_replies.value(path, Reply::withStatus(404, "not here"));
    // A silent reply writes nothing and keeps the connection open, so the client is left waiting.
    if (reply.silent) {
        m_held << socket;
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
                      + (reply.reason.isEmpty() ? usualReason(reply.status) : reply.reason) + "\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    if (reply.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (reply.sendLength)
        head += "Content-Length: " + QByteArray::number(reply.announced >= 0 ? reply.announced : reply.body.size())
                + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    // cutAfter wins over holdAfter when both are set, and either keeps only the first limit bytes;
    // a chunked body then lacks its final chunk. A 5000-byte body with holdAfter 2000 sends 2000
    // bytes and holds.
    const qint64 limit = reply.cutAfter >= 0 ? reply.cutAfter : reply.holdAfter;
    const QByteArray body = limit >= 0 ? reply.body.left(limit) : reply.body;
    socket->write(reply.chunked ? chunkedBody(body, limit < 0) : body);
    // A held reply flushes what it wrote and leaves the socket open, while a cut reply goes on to
    // close after the partial body.
    if (reply.holdAfter >= 0) {
        socket->flush();
        m_held << socket;
        return;
    }
    // Closing after writing matches the Connection: close header; the socket deletes itself once
    // disconnected.
    socket->disconnectFromHost();
}
