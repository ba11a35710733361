#include "HttpClient.h"

#include "HttpTransfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

constexpr int kMaxRedirects = 5;
// Pieces of the body wait in memory only up to this size until they are read.
constexpr qint64 kReadBuffer = 64 * 1024;

}  // namespace

HttpClient::HttpClient(int timeoutMs, QObject* parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)), m_timeoutMs(timeoutMs)
{
}

HttpTransfer* HttpClient::get(const QUrl& url, const Headers& headers)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // The bytes counted against Content-Length must be the bytes sent: no transparent unpacking.
    request.setRawHeader("Accept-Encoding", "identity");
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply* reply = m_manager->get(request);
    reply->setReadBufferSize(kReadBuffer);
    return new HttpTransfer(reply, this);
}
