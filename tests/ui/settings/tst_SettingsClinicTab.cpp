/*
 * Tests the clinic tab of the settings on its own, each test building a fresh TestEnv and a shown
 * Tab on its context. PBMosh(0) saves the ten text fields and the print-logo switch together.
 * PBMosh(2) takes a file name from the environment's dialog queue and stores that picture as the
 * logo file. Results are read back from the settings store, from the logo file's bytes and from
 * the pixmap the tab shows. Messages are read from the dialogs' record of what was shown.
 */
#include "SettingsClinicTab.h"

#include "FileSizeLimit.h"
#include "LogoFile.h"
#include "TestEnv.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The exact message texts for a stored logo and a refused one; the leading space belongs to each
// text.
const QString kLogoSaved = QStringLiteral(" آرم ذخيره شد");
// The full-disk test checks only that its message starts with this text, so more may follow it.
const QString kLogoFailed = QStringLiteral(
    " تصوير ذخيره نشد\nلطفا تصوير با فرمت هاي زير را انتخاب نمائيد\njpg\nbmp");

// Builds a SettingsClinicTab on the environment's context and shows it at once. The finders look
// children up by object name on each call and return null when no child has that name.
struct Tab {
    explicit Tab(TestEnv& env) : tab(env.context) { tab.show(); }
    QLineEdit* field(int index) { return tab.findChild<QLineEdit*>(QStringLiteral("FEItem(%1)").arg(index)); }
    QPushButton* button(const char* name) { return tab.findChild<QPushButton*>(QLatin1String(name)); }
    QCheckBox* printLogo() { return tab.findChild<QCheckBox*>(QStringLiteral("CheckBox1")); }
    // The logo shows as the pixmap of Image1, which is converted to an image for comparison.
    QImage shownLogo() { return tab.findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().toImage(); }
    SettingsClinicTab tab;
};

ClinicDetails storedClinic(TestEnv& env)
{
    const auto settings = env.db().settings().load();
    // A failed read aborts the whole run with qFatal instead of failing a single check.
    if (!settings.ok())
        qFatal("cannot read settings: %s", qPrintable(settings.error()));
    return settings->clinic;
}

// An opaque picture with enough detail that a wrong pixel or a swapped channel shows.
QImage samplePicture()
{
    // A 37 by 23 picture. Red steps by 7 along x, green by 11 along y, and blue is x times y, all
    // wrapped at 256. At (36, 22) that gives red 252, green 242 and blue 792 % 256 = 24.
    QImage picture(37, 23, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 7 % 256, y * 11 % 256, (x * y) % 256));
    return picture;
}

QImage comparable(const QImage& picture)
{
    // Puts every decoded picture into one 32-bit RGB format, so QImage equality compares pixels
    // rather than formats.
    return picture.convertToFormat(QImage::Format_RGB32);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // Returns empty bytes when the file cannot be opened, so a missing file compares as holding
    // nothing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestSettingsClinicTab : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void contactBlock_data();
    void contactBlock();
    void savesFieldsAndSwitchButNotColours();
    void logoSwitchCaption();
    void failedSaveIsReported();
    void logoIsStoredAsBitmapAndReadBack_data();
    void logoIsStoredAsBitmapAndReadBack();
    void logoFileIsReadByContent();
    void cancelledOrUnreadableLogoChangesNothing();
    void logoOnAFullDiskKeepsTheOldOne();
};

void TestSettingsClinicTab::contactBlock_data()
{
    // The seven contacts in the order e-mail, Telegram, Instagram, web, Twitter, Facebook, telephone.
    QTest::addColumn<QStringList>("contacts");
    QTest::addColumn<QString>("block");
    // The expected block joins each non-empty contact, untrimmed and in field order, each followed
    // by CR LF. A field of two spaces still counts and gives "  \r\n", and when every field is
    // empty the block is an empty string.
    QTest::newRow("all empty") << QStringList(7) << QString();
    QTest::newRow("e-mail and telephone")
        << QStringList{"a@b.ir", "", "", "", "", "", "021-123"} << QStringLiteral("a@b.ir\r\n021-123\r\n");
    QTest::newRow("blanks count") << QStringList{"", "  ", "", "", "", "", ""} << QStringLiteral("  \r\n");
    QTest::newRow("all seven, not trimmed")
        << QStringList{"e ", "t", "i", "w", "x", "f", "9"} << QStringLiteral("e \r\nt\r\ni\r\nw\r\nx\r\nf\r\n9\r\n");
    QTest::newRow("telegram only") << QStringList{"", "@clinic", "", "", "", "", ""} << QStringLiteral("@clinic\r\n");
}

void TestSettingsClinicTab::contactBlock()
{
    QFETCH(QStringList, contacts);
    QFETCH(QString, block);
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    Tab t(env);
    // Contacts fill fields 3 to 9, so contacts[0] goes to field 3 and contacts[6] to field 9.
    for (int i = 0; i < 7; ++i)
        t.field(3 + i)->setText(contacts[i]);
    QTest::mouseClick(t.button("PBMosh(0)"), Qt::LeftButton);
    QCOMPARE(env.dialogs->takeTexts(), QStringList{QStringLiteral("تغييرات با موفقيت ذخيره شد")});
    // The joined contacts are stored in the clinic's mosch field.
    QCOMPARE(storedClinic(env).mosch, block);
}

void TestSettingsClinicTab::savesFieldsAndSwitchButNotColours()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    // Loaded before the save, so the test can show that the colours are untouched and the logo
    // switch was flipped.
    const auto before = env.db().settings().load();
    QVERIFY(before.ok());
    {
        // The tab is destroyed at the end of this block, before the store is read back.
        Tab t(env);
        const QString values[] = {"كلينيك آرامش", "تهران، خيابان ولي عصر", "", "m@x.ir", "tg", "ig",
                                  "www.x.ir", "tw", "fb", "021"};
        for (int i = 0; i < 10; ++i)
            if (i != 2)
                t.field(i)->setText(values[i]);
        // One click flips the switch from its stored state, so after the save the logo flag must
        // be the opposite of before.
        t.printLogo()->click();
        QTest::mouseClick(t.button("PBMosh(0)"), Qt::LeftButton);
    }
    const auto after = env.db().settings().load();
    QVERIFY(after.ok());
    const ClinicDetails& c = after->clinic;
    QCOMPARE(c.name, QStringLiteral("كلينيك آرامش"));
    QCOMPARE(c.adresse, QStringLiteral("تهران، خيابان ولي عصر"));
    QCOMPARE(c.email, QStringLiteral("m@x.ir"));
    QCOMPARE(c.telegram, QStringLiteral("tg"));
    QCOMPARE(c.insta, QStringLiteral("ig"));
    QCOMPARE(c.web, QStringLiteral("www.x.ir"));
    QCOMPARE(c.twitter, QStringLiteral("tw"));
    QCOMPARE(c.facebook, QStringLiteral("fb"));
    QCOMPARE(c.tel, QStringLiteral("021"));
    QCOMPARE(c.logo, !before->clinic.logo);
    QCOMPARE(after->colours, before->colours);

    // Opened again, the tab shows what was stored.
    Tab again(env);
    QCOMPARE(again.field(0)->text(), QStringLiteral("كلينيك آرامش"));
    QCOMPARE(again.field(9)->text(), QStringLiteral("021"));
    QCOMPARE(again.printLogo()->isChecked(), c.logo);
}

void TestSettingsClinicTab::logoSwitchCaption()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    QVERIFY(!storedClinic(env).logo);
    Tab t(env);
    const QString on = QStringLiteral("آرم را در قسمت پرينت نمايش دهد");
    const QString off = QStringLiteral("آرم را در قسمت پرينت نمايش ندهد");
    // The stored flag starts off, so the caption starts with the off text and each click swaps it.
    QCOMPARE(t.printLogo()->text(), off);
    t.printLogo()->click();
    QCOMPARE(t.printLogo()->text(), on);
    QVERIFY(t.tab.printLogo());
    QVERIFY(!storedClinic(env).logo);  // stored only by the save
    t.printLogo()->click();
    QCOMPARE(t.printLogo()->text(), off);
}

void TestSettingsClinicTab::failedSaveIsReported()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    QSqlQuery query(env.db().db());
    // A trigger that aborts every update of Theme is enough to make this save fail. The message
    // must carry the database's error text and must lack the word that the successful save's
    // message holds, and the stored name stays empty.
    QVERIFY(query.exec(
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"Theme\" BEGIN SELECT RAISE(ABORT, 'read-only'); END")));
    Tab t(env);
    t.field(0)->setText(QStringLiteral("نام تازه"));
    QTest::mouseClick(t.button("PBMosh(0)"), Qt::LeftButton);
    QCOMPARE(env.dialogs->shown.size(), 1);
    QCOMPARE(env.dialogs->shown[0].icon, Dialogs::Icon::Critical);
    QVERIFY(env.dialogs->shown[0].text.contains(QStringLiteral("read-only")));
    QVERIFY(!env.dialogs->shown[0].text.contains(QStringLiteral("موفقيت")));
    QCOMPARE(storedClinic(env).name, QString());
}

void TestSettingsClinicTab::logoIsStoredAsBitmapAndReadBack_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("jpeg") << QByteArray("jpg");
    QTest::newRow("png") << QByteArray("png");
    QTest::newRow("bmp") << QByteArray("bmp");
}

void TestSettingsClinicTab::logoIsStoredAsBitmapAndReadBack()
{
    QFETCH(QByteArray, format);
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("logo.") + QString::fromLatin1(format));
    QVERIFY(samplePicture().save(chosen, format.constData()));
    // The picture as the chosen file decodes (a JPEG is already changed by its compression).
    const QImage expected = comparable(QImage(chosen));
    QVERIFY(!expected.isNull());

    Tab t(env);
    // The queued name answers the file dialog opened by PBMosh(2).
    env.dialogs->fileNames.enqueue(chosen);
    QTest::mouseClick(t.button("PBMosh(2)"), Qt::LeftButton);
    QCOMPARE(env.dialogs->shown.size(), 1);
    QCOMPARE(env.dialogs->shown[0].text, kLogoSaved);
    QCOMPARE(env.dialogs->shown[0].title, QStringLiteral("توجه"));
    QCOMPARE(env.dialogs->shown[0].icon, Dialogs::Icon::Information);

    const QString logo = env.context->paths.logoFile();
    // The logo file keeps a name ending in .jpg while its bytes begin with the bitmap signature
    // BM, whatever format was chosen.
    QVERIFY(logo.endsWith(QStringLiteral("LogoTorv.jpg")));
    QVERIFY(fileBytes(logo).startsWith("BM"));
    QCOMPARE(comparable(LogoFile::readPicture(logo)), expected);
    QCOMPARE(comparable(t.shownLogo()), expected);

    // The settings window opened again shows the same picture.
    Tab again(env);
    QCOMPARE(comparable(again.shownLogo()), expected);
}

void TestSettingsClinicTab::logoFileIsReadByContent()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    // A logo file holding PNG data under its usual name, as another program may have left it.
    QVERIFY(samplePicture().save(env.context->paths.logoFile(), "png"));
    Tab t(env);
    // The tab reads the PNG data despite the file's name.
    QCOMPARE(comparable(t.shownLogo()), samplePicture());

    // A chosen file whose name lies about its format is read by its content as well.
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("picture.txt"));
    // Mirrored, so that the new logo differs from the one already in place.
    QVERIFY(samplePicture().mirrored().save(chosen, "png"));
    env.dialogs->fileNames.enqueue(chosen);
    QTest::mouseClick(t.button("PBMosh(2)"), Qt::LeftButton);
    QCOMPARE(env.dialogs->takeTexts(), QStringList{kLogoSaved});
    QCOMPARE(comparable(LogoFile::readPicture(env.context->paths.logoFile())), samplePicture().mirrored());
}

void TestSettingsClinicTab::cancelledOrUnreadableLogoChangesNothing()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    const QString logo = env.context->paths.logoFile();
    QVERIFY(LogoFile::write(logo, samplePicture()).ok());
    const QByteArray before = fileBytes(logo);
    Tab t(env);
    const QImage shown = t.shownLogo();

    env.dialogs->fileNames.enqueue(QString());  // cancelled
    QTest::mouseClick(t.button("PBMosh(2)"), Qt::LeftButton);
    // Cancelling shows no message and leaves both the file's bytes and the shown picture
    // unchanged.
    QVERIFY(env.dialogs->shown.isEmpty());
    QCOMPARE(fileBytes(logo), before);
    QCOMPARE(t.shownLogo(), shown);

    QTemporaryDir dir;
    // A .jpg name over plain text cannot be decoded. One refusal message appears, and the old logo
    // stays in place both on disk and on screen.
    const QString text = dir.filePath(QStringLiteral("notes.jpg"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture at all");
    file.close();
    env.dialogs->fileNames.enqueue(text);
    QTest::mouseClick(t.button("PBMosh(2)"), Qt::LeftButton);
    QCOMPARE(env.dialogs->shown.size(), 1);
    QCOMPARE(env.dialogs->shown[0].title, QStringLiteral("توجه"));
    QCOMPARE(env.dialogs->shown[0].icon, Dialogs::Icon::Information);
    QCOMPARE(env.dialogs->takeTexts(), QStringList{kLogoFailed});
    QCOMPARE(fileBytes(logo), before);
    QCOMPARE(t.shownLogo(), shown);
}

void TestSettingsClinicTab::logoOnAFullDiskKeepsTheOldOne()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    const QString logo = env.context->paths.logoFile();
    QVERIFY(LogoFile::write(logo, samplePicture()).ok());
    const QByteArray before = fileBytes(logo);
    Tab t(env);
    const QImage shown = t.shownLogo();

    // A picture whose stored form is larger than the disk allows, by just its last bytes, so
    // that only the final flush of the file would meet the full disk.
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("large.png"));
    // Scaled to 300 by 200, so its bitmap form is more than 100 bytes larger than the current logo
    // file, as the check below confirms.
    QVERIFY(samplePicture().scaled(300, 200).save(chosen, "png"));
    QBuffer stored;
    stored.open(QIODevice::WriteOnly);
    // Encodes the picture as a 32-bit bitmap in memory to learn the size of its stored form.
    QVERIFY(samplePicture().scaled(300, 200).convertToFormat(QImage::Format_RGB32).save(&stored, "bmp"));
    QVERIFY(stored.size() > before.size() + 100);

    const QDir folder = QFileInfo(logo).absoluteDir();
    // The folder is listed, hidden files included, before the click, so that any file left behind
    // shows up in the comparison.
    const QStringList filesBefore = folder.entryList(QDir::Files | QDir::Hidden);
    env.dialogs->fileNames.enqueue(chosen);
    {
        // The limit applies only inside this block and is lifted before the results are checked.
        FileSizeLimit full(stored.size() - 7);
        QTest::mouseClick(t.button("PBMosh(2)"), Qt::LeftButton);
    }
    QCOMPARE(env.dialogs->shown.size(), 1);
    QVERIFY2(env.dialogs->shown[0].text.startsWith(kLogoFailed), qPrintable(env.dialogs->shown[0].text));
    // The refused write leaves the old file byte for byte as it was and the shown picture
    // unchanged.
    QCOMPARE(fileBytes(logo), before);
    QCOMPARE(t.shownLogo(), shown);
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), filesBefore);  // no temporary file left
}

QTEST_MAIN(TestSettingsClinicTab)
#include "tst_SettingsClinicTab.moc"
