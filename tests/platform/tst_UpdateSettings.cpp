/*
 * Checks how UpdateSettings::read turns the maxInstallerBytes line of the user's settings file
 * into a limit in bytes. For each row a fresh settings file is written into a temporary folder
 * that QSettings has been pointed at, and then read back. Any value that is not a positive whole
 * number fitting in qint64 must give the fallback.
 */
#include "AppInfo.h"
#include "UpdateSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The size limit of installer downloads as a user may have written it into the settings file.
class TstUpdateSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void installerLimit_data();
    void installerLimit();

private:
    QTemporaryDir m_dir;
};

void TstUpdateSettings::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The path is changed before any QSettings object is made, so every settings file is looked up
    // in the temporary folder and never in the real user folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
}

void TstUpdateSettings::installerLimit_data()
{
    QTest::addColumn<QByteArray>("line");  // under [update]; empty: no such key
    QTest::addColumn<qint64>("limit");
    // The fallback used for every row below whose value is not accepted, 2^30 bytes.
    const qint64 fallback = 1073741824;
    QTest::newRow("missing") << QByteArray() << fallback;
    QTest::newRow("a number") << QByteArray("maxInstallerBytes=2048") << qint64(2048);
    // The limit is held as qint64, so values past 32 bits are kept.
    QTest::newRow("beyond 32 bits") << QByteArray("maxInstallerBytes=5000000000") << qint64(5000000000);
    QTest::newRow("blank") << QByteArray("maxInstallerBytes=") << fallback;
    QTest::newRow("words") << QByteArray("maxInstallerBytes=a lot") << fallback;
    // Zero is not taken as a limit, nor as no limit; it gives the fallback.
    QTest::newRow("zero") << QByteArray("maxInstallerBytes=0") << fallback;
    QTest::newRow("negative") << QByteArray("maxInstallerBytes=-1") << fallback;
    QTest::newRow("fraction") << QByteArray("maxInstallerBytes=1.5") << fallback;
    QTest::newRow("too large to count") << QByteArray("maxInstallerBytes=99999999999999999999") << fallback;
    QTest::newRow("a list") << QByteArray("maxInstallerBytes=1, 2") << fallback;
}

void TstUpdateSettings::installerLimit()
{
    QFETCH(QByteArray, line);
    QFETCH(qint64, limit);
    const QString path = QSettings(AppInfo::kOrganisation, AppInfo::kApplication).fileName();
    // Makes sure QSettings, given the organisation and application name, resolves to a file inside
    // the temporary folder.
    QVERIFY(path.startsWith(m_dir.path()));
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // An empty line writes no key at all. The host is set to a local port so the group always
    // holds another key.
    file.write("[update]\nhost=http://127.0.0.1:1\n" + line + '\n');
    QVERIFY(file.flush());
    // Qt reads a settings file again only when its size or time differs from the last read.
    static int written = 0;
    // Each row gets a file time one second later than the last, so Qt reads the file again even
    // when two rows write files of the same size.
    QVERIFY(file.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(++written),
                             QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(UpdateSettings::read().maxInstallerBytes, limit);
}

QTEST_MAIN(TstUpdateSettings)
#include "tst_UpdateSettings.moc"
