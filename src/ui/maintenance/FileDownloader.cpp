#include "FileDownloader.h"

#include "DiskRoom.h"
#include "HttpClient.h"
#include "HttpTransfer.h"
#include "NumberText.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <limits>

namespace {

namespace Texts {
const QString kNothing = QStringLiteral("Nothing to download!");
const QString kAuthorization = QStringLiteral("Authorization failed!");
const QString kNoSpace = QStringLiteral("There is not enough free space on disk for this file.");
const QString kReset = QStringLiteral("The connection with the server was reset.");
const QString kNoHead = QStringLiteral("<nothing>");

QString notFound(const QUrl& url)
{
    return QStringLiteral("The file, \"") + url.toString() + QStringLiteral("\" was not found!");
}

QString serverResponse(const QString& firstLine)
{
    return QStringLiteral("The server returned the following response:\r\r") + firstLine;
}

QString transferFailure(const QString& description)
{
    return QStringLiteral("Error: ") + description + QStringLiteral(" occurred.");
}

QString tooLarge(qint64 limit)
{
    return transferFailure(QStringLiteral("The file is larger than the limit of ") + QString::number(limit)
                           + QStringLiteral(" bytes"));
}

QString fileFailure(int number, const QString& description)
{
    return QStringLiteral("Cannot write file to disk.\r\rError ") + QString::number(number) + QStringLiteral(": ")
           + description;
}
}  // namespace Texts

constexpr qint64 kChunkSize = 1024;

qint64 freeBytesOnVolume(const QString& folder)
{
    return DiskRoom::volumeOf(folder).free;
}

// The length the reply announces: the number its Content-Length begins with, or -1. One beyond
// what a count holds is taken as the largest count, which no limit lets through.
qint64 announcedLength(const QByteArray& header)
{
    const double value = NumberText::roundHalfEven(NumberText::value(QString::fromLatin1(header)));
    if (value <= 0)
        return -1;
    return value < 9.0e18 ? static_cast<qint64>(value) : std::numeric_limits<qint64>::max();
}

}  // namespace

FileDownloader::FileDownloader(int timeoutMs, QObject* parent)
    : QObject(parent), m_client(new HttpClient(timeoutMs, this)), m_freeSpace(freeBytesOnVolume)
{
}

FileDownloader::~FileDownloader()
{
    // A window that goes away mid-run takes the transfer and the partial file with it.
    if (m_running)
        stop();
}

int FileDownloader::percent(qint64 received, qint64 announced)
{
    if (announced <= 0 || received <= 0)
        return 0;
    if (received >= announced)
        return 100;
    // Whole-number arithmetic, so that exact halves are seen as halves.
    const qint64 scaled = received * 100;
    qint64 whole = scaled / announced;
    const qint64 twiceRest = 2 * (scaled % announced);
    if (twiceRest > announced || (twiceRest == announced && whole % 2 != 0))
        ++whole;
    return static_cast<int>(whole);
}

bool FileDownloader::downloadFile(const QUrl& url, const QString& destination, const QString& userName,
                                  const QString& password)
{
    if (m_running)
        return false;
    m_running = true;
    m_url = url;
    m_destination = QFileInfo(destination).absoluteFilePath();
    m_received = 0;
    m_announced = -1;
    emit downloadEvents(kGettingInformation);
    if (!m_running)
        return true;  // cancelled from the host's handler

    QUrl request = url;
    if (!userName.isEmpty())
        request.setUserName(userName);
    if (!password.isEmpty())
        request.setPassword(password);
    // The whole file from its first byte.
    m_transfer = m_client->get(request, {{"Range", "bytes=0-"}});
    connect(m_transfer, &HttpTransfer::headReceived, this, &FileDownloader::takeHead);
    connect(m_transfer, &HttpTransfer::bodyReady, this, &FileDownloader::takeBody);
    connect(m_transfer, &HttpTransfer::finished, this, &FileDownloader::takeEnd);
    return true;
}

void FileDownloader::cancel()
{
    if (!m_running)
        return;
    stop();
    emit finished(false);
}

void FileDownloader::takeHead()
{
    switch (m_transfer->status()) {
    case 200:
    case 206: break;
    case 204: fail(Texts::kNothing); return;
    case 401: fail(Texts::kAuthorization); return;
    case 404: fail(Texts::notFound(m_url)); return;
    default: fail(Texts::serverResponse(m_transfer->statusLine() + QLatin1Char('\r'))); return;
    }
    m_announced = announcedLength(m_transfer->header("Content-Length"));
    if (m_announced > m_sizeLimit) {
        fail(Texts::tooLarge(m_sizeLimit));
        return;
    }
    if (m_announced > 0) {
        const qint64 free = m_freeSpace ? m_freeSpace(QFileInfo(m_destination).absolutePath()) : -1;
        if (free >= 0 && free < m_announced) {
            fail(Texts::kNoSpace);
            return;
        }
    }
    if (!prepareFile())
        return;
    takeBody();
}

bool FileDownloader::prepareFile()
{
    // One missing folder level is made; a deeper missing path is a failure of the file.
    const QString folder = QFileInfo(m_destination).absolutePath();
    errno = 0;
    if (!QFileInfo::exists(folder) && !QDir().mkdir(folder)) {
        failFile();
        return false;
    }
    m_file = std::make_unique<QSaveFile>(m_destination);
    errno = 0;
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        failFile();
        return false;
    }
    return true;
}

void FileDownloader::takeBody()
{
    if (!m_file)
        return;  // the head is not dealt with yet
    while (m_running && m_transfer->bytesAvailable() > 0) {
        const QByteArray chunk = m_transfer->read(kChunkSize);
        // Also where no length was announced: the body stops at the limit, not at a full disk.
        if (chunk.size() > m_sizeLimit - m_received) {
            fail(Texts::tooLarge(m_sizeLimit));
            return;
        }
        if (!writeChunk(chunk))
            return;
        m_received += chunk.size();
        if (m_announced > 0)
            emit downloadProgress(percent(m_received, m_announced));
    }
}

bool FileDownloader::writeChunk(const QByteArray& chunk)
{
    errno = 0;
    if (m_file->write(chunk) == chunk.size())
        return true;
    failFile();
    return false;
}

void FileDownloader::takeEnd()
{
    if (m_transfer->failed()) {
        fail(m_file ? Texts::kReset : Texts::transferFailure(m_transfer->errorText()));
        return;
    }
    if (!m_transfer->hasHead()) {
        // Something answered that is not an HTTP server.
        fail(Texts::serverResponse(Texts::kNoHead));
        return;
    }
    if (!m_file)
        return;  // the head ended the run already
    takeBody();
    if (!m_running)
        return;
    if (m_announced > 0 && m_received != m_announced) {
        fail(Texts::kReset);
        return;
    }
    complete();
}

void FileDownloader::complete()
{
    errno = 0;
    if (!m_file->commit()) {
        failFile();
        return;
    }
    m_file.reset();
    stop();
    emit dowloadComplete();
    emit finished(true);
}

void FileDownloader::failFile()
{
    // The number and words of the system's own report; Qt's, when the system left none.
    const int number = errno;
    const QString description = number != 0 ? QString::fromLocal8Bit(std::strerror(number))
                                : m_file    ? m_file->errorString()
                                            : QString();
    fail(Texts::fileFailure(number != 0 ? number : (m_file ? static_cast<int>(m_file->error()) : 0), description));
}

void FileDownloader::fail(const QString& text)
{
    // The run is over before the host hears of it: a box it shows while the error is told
    // cannot let more of the transfer in.
    stop();
    emit downloadErrors(text);
    emit finished(false);
}

void FileDownloader::stop()
{
    m_running = false;
    if (m_transfer) {
        m_transfer->disconnect(this);
        m_transfer->cancel();
        m_transfer->deleteLater();
        m_transfer = nullptr;
    }
    // Not committed: the temporary file is removed with it.
    m_file.reset();
}
