/*
 * Drives WordExport end to end against real files in a temporary folder. Each save goes to a fresh
 * documents folder, and the package is read back through DocxPackage so its paragraphs, picture
 * and text direction can be checked. Failed saves are provoked by putting a file or folder in the
 * way, or by capping file size during the call. The announcement is checked through FakeDialogs,
 * which records opened URLs and shown messages instead of showing them.
 */
#include "DocxPackage.h"
#include "FakeDialogs.h"
#include "FileSizeLimit.h"
#include "Isolate.h"
#include "WordExport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

const QString kIdentity = QStringLiteral("نام و نام خانوادگي: مريم احمدي - سن: 15 - جنسيت: دختر - تعداد سوالات بدون پاسخ: 0");
const QString kNotMade = QStringLiteral("فايل Word ساخته نشد:");

// Builds a 370 by 280 picture whose red, green and blue follow x and y (at x = 3, y = 2 they are
// 15, 22 and 1), so every call yields identical pixels and a picture stored with any change no
// longer compares equal.
QImage capture()
{
    QImage image(370, 280, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 5) % 256, (y * 11) % 256, (x ^ y) % 256));
    }
    return image;
}

// Reads the whole file, giving an empty array when it cannot be opened, so a missing target reads
// as empty rather than failing here.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class tst_WordExport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts the folders handed out, so each test row writes under its own homeN/Documents and
    // never sees an earlier row's export.
    int m_folders = 0;

    // Only the path is set; the Documents folder is not created, so each successful save has to
    // make it itself.
    AppPaths freshPaths()
    {
        AppPaths paths;
        paths.documentsDir = m_dir.filePath(QStringLiteral("home%1/Documents").arg(++m_folders));
        return paths;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // An empty paragraph, the picture, an empty paragraph, then the identity line, an empty
    // line and the saved text, each line its own right-to-left paragraph.
    void paragraphsInOrder_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("savedText");
        QTest::addColumn<QStringList>("lines");  // what follows the picture's paragraph and the empty one after it
        // A trailing CRLF leaves one more, empty, paragraph at the end, and the empty line in the
        // middle stays as its own empty paragraph.
        QTest::newRow("saved text with empty lines")
            << kIdentity << QStringLiteral("سطر اول\r\n\r\nسطر سوم\r\n")
            << QStringList{kIdentity, "", QStringLiteral("سطر اول"), "", QStringLiteral("سطر سوم"), ""};
        // An empty saved text still gives one empty paragraph after the identity line and its
        // empty line.
        QTest::newRow("nothing saved") << kIdentity << QString() << QStringList{kIdentity, "", ""};
        QTest::newRow("no identity and nothing saved") << QString() << QString() << QStringList{"", "", ""};
        // A lone line feed and a lone carriage return each end a line, just as CRLF does.
        QTest::newRow("line feeds and carriage returns alone")
            << kIdentity << QStringLiteral("الف\nب\rج") << QStringList{kIdentity, "", "الف", "ب", "ج"};
        // Leading blanks and a line of blanks are kept as they are, not trimmed.
        QTest::newRow("a line of blanks and leading blanks")
            << kIdentity << QStringLiteral("  الف\r\n   \r\nب") << QStringList{kIdentity, "", "  الف", "   ", "ب"};
        QTest::newRow("text starting with an empty line")
            << kIdentity << QStringLiteral("\r\nب") << QStringList{kIdentity, "", "", "ب"};
    }

    void paragraphsInOrder()
    {
        QFETCH(QString, identity);
        QFETCH(QString, savedText);
        QFETCH(QStringList, lines);
        const AppPaths paths = freshPaths();
        const Result<QString> saved = WordExport::save({capture(), identity, savedText}, paths);
        QVERIFY2(saved.ok(), qPrintable(saved.error()));
        // The export lands as TORV.docx in the documents folder, whatever the identity.
        QCOMPARE(saved.value(), QDir(paths.documentsDir).filePath(QStringLiteral("TORV.docx")));

        const DocxPackage package = DocxPackage::read(saved.value());
        // Joining the reader's problems makes any of them appear in the failure message.
        QCOMPARE(package.problems().join(u'\n'), QString());
        const QList<DocxPackage::Paragraph> paragraphs = package.paragraphs();
        QStringList texts;
        for (const DocxPackage::Paragraph& p : paragraphs) {
            texts << p.text;
            QVERIFY(p.rightToLeft);
            QVERIFY(p.runsRightToLeft);
        }
        // Three fixed paragraphs come first: an empty one, the picture's own with no text, and
        // another empty one; the row's lines follow.
        QCOMPARE(texts, (QStringList{"", "", ""} + lines));
        for (qsizetype i = 0; i < paragraphs.size(); ++i)
            QCOMPARE(paragraphs[i].picture.isEmpty(), i != 1);
        QCOMPARE(QImage::fromData(package.part(paragraphs[1].picture)), capture());
        // The picture must be laid out with a width, not just stored.
        QVERIFY(paragraphs[1].extent.width() > 0);
        // No temporary or side files may remain next to the export.
        QCOMPARE(QDir(paths.documentsDir).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"TORV.docx"});
    }

    void replacesTheEarlierExport()
    {
        const AppPaths paths = freshPaths();
        // The second save must overwrite the first file in place.
        QVERIFY(WordExport::save({capture(), QStringLiteral("اول"), QStringLiteral("متن اول")}, paths).ok());
        const Result<QString> second = WordExport::save({capture(), QStringLiteral("دوم"), QStringLiteral("متن دوم")}, paths);
        QVERIFY2(second.ok(), qPrintable(second.error()));
        const QList<DocxPackage::Paragraph> paragraphs = DocxPackage::read(second.value()).paragraphs();
        // Index 3 is the identity line and 5 the first saved line, after the empty, picture and
        // empty paragraphs and the empty line; value() yields an empty paragraph if the document
        // is shorter, so the comparison fails instead of reading out of range.
        QCOMPARE(paragraphs.value(3).text, QStringLiteral("دوم"));
        QCOMPARE(paragraphs.value(5).text, QStringLiteral("متن دوم"));
        QCOMPARE(QDir(paths.documentsDir).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"TORV.docx"});
    }

    // Nothing is announced as made, the reason names the file, and an earlier export stays whole.
    void failedSave_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("documents folder is a file") << "folder is a file";
        QTest::newRow("the export's name is a folder") << "name is a folder";
        QTest::newRow("disk full while writing") << "disk full";
    }

    void failedSave()
    {
        QFETCH(QString, obstacle);
        const AppPaths paths = freshPaths();
        // Taken before any obstacle is set up; this is the path the error message has to name.
        const QString target = paths.wordExportFile();
        QByteArray earlier;
        if (obstacle == QLatin1String("folder is a file")) {
            // A plain file takes the documents folder's place, after its parent is made.
            QVERIFY(QDir().mkpath(QFileInfo(paths.documentsDir).path()));
            QFile file(paths.documentsDir);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (obstacle == QLatin1String("name is a folder")) {
            // A folder named like the export sits where the file should be written.
            QVERIFY(QDir().mkpath(target));
        } else {
            // A good export is made first; being over 2048 bytes, it cannot be replaced by a
            // complete new one under the limit set below.
            QVERIFY(WordExport::save({capture(), QStringLiteral("قبلي"), QStringLiteral("متن قبلي")}, paths).ok());
            earlier = contents(target);
            QVERIFY(earlier.size() > 2048);
        }

        // Starts as a success value only so it can be assigned by the save inside the block.
        Result<QString> saved = QString();
        {
            // The limit object exists only within these braces, so it is gone before the file is
            // read back for the checks.
            std::optional<FileSizeLimit> full;
            if (obstacle == QLatin1String("disk full"))
                full.emplace(2048);
            saved = WordExport::save({capture(), kIdentity, QStringLiteral("متن تازه")}, paths);
        }
        QVERIFY(!saved.ok());
        QVERIFY2(saved.error().startsWith(kNotMade), qPrintable(saved.error()));
        // The second CRLF-separated line is the target's native path marked to read left to right.
        QCOMPARE(saved.error().split(QStringLiteral("\r\n")).value(1),
                 Isolate::leftToRight(QDir::toNativeSeparators(target)));
        // Only the disk-full row has an earlier export; it must be byte-for-byte unchanged, with
        // no leftover files.
        if (!earlier.isEmpty()) {
            QCOMPARE(contents(target), earlier);
            QCOMPARE(QDir(paths.documentsDir).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"TORV.docx"});
        }
    }

    // The file opens in the desktop's application for it; the closing message names it. Its
    // texts, written for left-to-right order, are shown in that order; the other box is laid out
    // line by line. In both the path is marked to read left to right, its folders in order.
    void announce_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<Dialogs::Direction>("direction");
        const QString crlf = QStringLiteral("\r\n");
        QTest::newRow("opened") << true << QStringLiteral(": فايل شما") + crlf + crlf << crlf + crlf + QStringLiteral(". ساخته شد")
                                << Dialogs::Direction::LeftToRight;
        QTest::newRow("nothing on the desktop opens it")
            << false << QStringLiteral("فايل شما ساخته شد، اما برنامه اي براي باز كردن آن پيدا نشد:") + crlf + crlf << QString()
            << Dialogs::Direction::PerLine;
    }

    void announce()
    {
        QFETCH(bool, opens);
        QFETCH(QString, lead);
        QFETCH(QString, tail);
        QFETCH(Dialogs::Direction, direction);
        // The path is never created; announce only hands it to the dialogs, which here record it
        // rather than open it.
        const QString path = m_dir.filePath(QStringLiteral("Documents/TORV.docx"));
        FakeDialogs dialogs;
        // Decides whether the fake reports that the desktop opened the file, which selects the
        // expected message.
        dialogs.openUrlSucceeds = opens;
        WordExport::announce(dialogs, nullptr, path);
        // The file is offered for opening exactly once in both rows, whether or not that succeeds.
        QCOMPARE(dialogs.openedUrls, QList<QUrl>{QUrl::fromLocalFile(path)});
        QCOMPARE(dialogs.shown.size(), 1);
        // The message is lead, marked path, tail; when nothing opens the file the tail is empty.
        QCOMPARE(dialogs.shown[0].text, lead + Isolate::leftToRight(QDir::toNativeSeparators(path)) + tail);
        QCOMPARE(dialogs.shown[0].title, QStringLiteral("پيام"));
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Information);
        QCOMPARE(dialogs.shown[0].buttons, Dialogs::Buttons::Ok);
        QCOMPARE(dialogs.shown[0].direction, direction);
    }
};

QTEST_MAIN(tst_WordExport)
#include "tst_WordExport.moc"
