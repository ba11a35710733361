// The folders of src/ depend one way: core below data and platform, those below the windows,
// and the windows below the program. Between window folders only two edges are allowed: the
// shell opens any window, and the results window opens the profile. Everything else a window
// shares with another lives in src/ui/common. Tools may include anything and are not read.

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString kSource = QStringLiteral(TORV_SOURCE_DIR "/src");

// "core", "data", "platform", "app", or "ui/<folder>" for a file under src/.
QString unitOf(const QString& relativePath)
{
    const QStringList parts = relativePath.split(u'/');
    if (parts.first() == u"ui" && parts.size() > 2)
        return QStringLiteral("ui/") + parts.at(1);
    return parts.first();
}

// Headers are included by bare name; every name is unique under src/.
QHash<QString, QString> unitOfHeader()
{
    QHash<QString, QString> units;
    QDirIterator it(kSource, {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        units.insert(QFileInfo(path).fileName(), unitOf(QDir(kSource).relativeFilePath(path)));
    }
    return units;
}

bool allowed(const QString& from, const QString& to)
{
    if (from == to || to == u"core")
        return true;
    if (from == u"core")
        return false;
    if (to == u"data" || to == u"platform")
        return from != u"core";
    if (from == u"data" || from == u"platform")
        return false;
    // to is a window folder, or common
    if (to == u"ui/common")
        return from.startsWith(u"ui/") || from == u"app";
    if (to == u"app")
        return false;
    return from == u"app" || from == u"ui/shell" || (from == u"ui/scoring" && to == u"ui/profile");
}

}  // namespace

class tst_IncludeLayers : public QObject {
    Q_OBJECT

private slots:
    void rulesAsWritten_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("ok");
        QTest::newRow("data on core") << "data" << "core" << true;
        QTest::newRow("core on data") << "core" << "data" << false;
        QTest::newRow("core on ui") << "core" << "ui/common" << false;
        QTest::newRow("platform on ui") << "platform" << "ui/profile" << false;
        QTest::newRow("data on ui") << "data" << "ui/common" << false;
        QTest::newRow("window on common") << "ui/profile" << "ui/common" << true;
        QTest::newRow("shell on a window") << "ui/shell" << "ui/maintenance" << true;
        QTest::newRow("results on profile") << "ui/scoring" << "ui/profile" << true;
        QTest::newRow("profile on results") << "ui/profile" << "ui/scoring" << false;
        QTest::newRow("window on shell") << "ui/maintenance" << "ui/shell" << false;
        QTest::newRow("common on a window") << "ui/common" << "ui/profile" << false;
        QTest::newRow("program on shell") << "app" << "ui/shell" << true;
    }

    void rulesAsWritten()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, ok);
        QCOMPARE(allowed(from, to), ok);
    }

    void everyIncludeAlongAnAllowedEdge()
    {
        const QHash<QString, QString> headers = unitOfHeader();
        QVERIFY(headers.contains(QStringLiteral("FrmMain.h")));
        static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                                QRegularExpression::MultilineOption);
        QStringList wrong;
        int files = 0;
        QDirIterator it(kSource, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(kSource).relativeFilePath(path);
            const QString from = unitOf(relative);
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            ++files;
            auto matches = include.globalMatch(QString::fromUtf8(file.readAll()));
            while (matches.hasNext()) {
                const QString name = QFileInfo(matches.next().captured(1)).fileName();
                const auto to = headers.constFind(name);
                if (to == headers.cend())
                    continue;  // generated or from a library
                if (!allowed(from, *to))
                    wrong << QStringLiteral("%1 includes %2 (%3 on %4)").arg(relative, name, from, *to);
            }
        }
        QVERIFY(files > 100);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(tst_IncludeLayers)
#include "tst_IncludeLayers.moc"
