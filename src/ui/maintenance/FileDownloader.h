#pragma once

#include "UpdateSettings.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class HttpClient;
class HttpTransfer;
class QSaveFile;

// Downloads one file over HTTP into a local file and tells its host how it goes. The body goes
// into a new temporary file beside the destination, which takes the destination's name only
// once the whole body has arrived: a run that does not complete leaves the destination as it
// was and no file of its own behind. Every run ends with finished(), after at most one error
// text or the completion.
class FileDownloader : public QObject {
    Q_OBJECT
public:
    // Free bytes on the volume that holds a folder, or -1 when unknown.
    using FreeSpace = std::function<qint64(const QString& folder)>;

    static inline const QString kGettingInformation = QStringLiteral("Getting file information");

    explicit FileDownloader(int timeoutMs, QObject* parent = nullptr);
    ~FileDownloader() override;

    // Starts a run and returns at once; false, with nothing started, while a run is on.
    bool downloadFile(const QUrl& url, const QString& destination, const QString& userName = {},
                      const QString& password = {});
    // Ends the run at once: the transfer stops, the partial file goes, and only finished(false)
    // follows. Nothing happens when no run is on.
    void cancel();
    bool isRunning() const { return m_running; }

    void setFreeSpace(FreeSpace freeSpace) { m_freeSpace = std::move(freeSpace); }
    // The most bytes a run may bring: a longer announced length fails at the head, a body
    // without one as soon as it passes the limit.
    void setSizeLimit(qint64 bytes) { m_sizeLimit = bytes; }

    // Bytes received of those announced, in whole percent (a half to the even neighbour), never
    // above 100.
    static int percent(qint64 received, qint64 announced);

Q_SIGNALS:
    void downloadErrors(const QString& text);
    void downloadEvents(const QString& text);
    void dowloadComplete();
    void downloadProgress(int percent);
    void finished(bool complete);

private:
    void takeHead();
    void takeBody();
    void takeEnd();
    bool prepareFile();
    bool writeChunk(const QByteArray& chunk);

    void fail(const QString& text);
    void failFile();
    void complete();
    void stop();

    HttpClient* m_client;
    FreeSpace m_freeSpace;
    qint64 m_sizeLimit = UpdateSettings::kDefaultMaxInstallerBytes;
    HttpTransfer* m_transfer = nullptr;
    std::unique_ptr<QSaveFile> m_file;
    QUrl m_url;
    QString m_destination;
    bool m_running = false;
    qint64 m_received = 0;
    qint64 m_announced = -1;  // -1: the reply did not say; the body then runs to the connection's end
};
