#include "HttpTransfer.h"

#include <QNetworkReply>

namespace {

// Qt reports a transfer that its time-out ended as a cancelled one; we say what happened.
const QString kTimedOut = QStringLiteral("Request timed out");

}  // namespace

HttpTransfer::HttpTransfer(QNetworkReply* reply, QObject* parent) : QObject(parent), m_reply(reply)
{
    // A reply that points elsewhere is not the answer, neither its head nor its body: Qt
    // follows it, or ends the transfer with a failure when it may not.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (!isRedirect())
            takeHead();
    });
    connect(reply, &QNetworkReply::readyRead, this, [this] {
        if (isRedirect())
            return;
        takeHead();
        emit bodyReady();
    });
    connect(reply, &QNetworkReply::finished, this, &HttpTransfer::takeEnd);
}

HttpTransfer::~HttpTransfer()
{
    cancel();
}

int HttpTransfer::status() const
{
    return m_headSent && m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

QString HttpTransfer::statusLine() const
{
    if (!m_headSent || !m_reply)
        return {};
    const bool http2 = m_reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
    return (http2 ? QStringLiteral("HTTP/2 ") : QStringLiteral("HTTP/1.1 ")) + QString::number(status())
           + QLatin1Char(' ') + m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
}

QByteArray HttpTransfer::header(const QByteArray& name) const
{
    return m_headSent && m_reply ? m_reply->rawHeader(name) : QByteArray();
}

qint64 HttpTransfer::bytesAvailable() const
{
    return m_reply ? m_reply->bytesAvailable() : 0;
}

QByteArray HttpTransfer::read(qint64 maxSize)
{
    return m_reply ? m_reply->read(maxSize) : QByteArray();
}

QByteArray HttpTransfer::readAll()
{
    return m_reply ? m_reply->readAll() : QByteArray();
}

void HttpTransfer::cancel()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    // Deleting the reply ends its request. Not at once: this may run inside one of its own
    // signals, while Qt is still at work on it. Until then it stays with its manager, which
    // takes it along should it go first.
    reply->deleteLater();
}

bool HttpTransfer::isRedirect() const
{
    const int code = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return code >= 300 && code < 400
           && (m_reply->hasRawHeader("Location")
               || m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid());
}

void HttpTransfer::takeHead()
{
    if (m_headSent || !m_reply || !m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return;
    m_headSent = true;
    emit headReceived();
}

void HttpTransfer::takeEnd()
{
    if (!m_reply)
        return;
    // Qt files the server's error statuses among its errors too (2xx and 4xx of its codes);
    // those are answers, told by status(). Failures are of the connection and the protocol,
    // and a redirect that may not be followed (too many, or to a less safe scheme).
    const QNetworkReply::NetworkError error = m_reply->error();
    const bool statusError = (error > QNetworkReply::UnknownProxyError && error <= QNetworkReply::UnknownContentError)
                             || (error > QNetworkReply::ProtocolFailure && error <= QNetworkReply::UnknownServerError);
    m_failed = error != QNetworkReply::NoError && !statusError;
    if (m_failed) {
        m_errorText = error == QNetworkReply::OperationCanceledError ? kTimedOut : m_reply->errorString();
    } else {
        // Whatever the transfer ended with is the answer, a reply pointing elsewhere included.
        takeHead();
        if (!m_reply)
            return;
    }
    emit finished();
}
