// Values marked for the Persian text around them: laid out as a message box lays out its
// lines, they read as typed, and nothing in them moves the words around them.

#include "BoxLayout.h"
#include "Isolate.h"

#include <QTest>

namespace {

enum class Mark { LeftToRight, FirstStrong };

QString marked(Mark mark, const QString& value)
{
    return mark == Mark::LeftToRight ? Isolate::leftToRight(value) : Isolate::firstStrong(value);
}

}  // namespace

Q_DECLARE_METATYPE(Mark)

class TestIsolate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachLineMarkedAndNoEmptyOne_data();
    void eachLineMarkedAndNoEmptyOne();
    void valuesReadAsTyped_data();
    void valuesReadAsTyped();
    void ownControlsStayInside_data();
    void ownControlsStayInside();
    void pathPiecesInTypedOrder_data();
    void pathPiecesInTypedOrder();
    void paragraphEndStaysInside_data();
    void paragraphEndStaysInside();
    void copyIsTheValue_data();
    void copyIsTheValue();
};

void TestIsolate::eachLineMarkedAndNoEmptyOne_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("leftToRight");
    QTest::addColumn<QString>("firstStrong");
    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("one line") << QStringLiteral("a.Torv") << QStringLiteral("\u2066a.Torv\u2069")
                              << QStringLiteral("\u2068a.Torv\u2069");
    // A box lays out each line by itself: a mark left open on one line would not reach the next.
    QTest::newRow("lines, one of them empty")
        << QStringLiteral("disk I/O error\r\n\r\nکد 3")
        << QStringLiteral("\u2066disk I/O error\u2069\n\n\u2066کد 3\u2069")
        << QStringLiteral("\u2068disk I/O error\u2069\n\n\u2068کد 3\u2069");
    // The layout ends a paragraph at each of them as it does at CR and LF.
    QTest::newRow("other ends of a paragraph")
        << QStringLiteral("a\u2029b\u001Cc\u001Dd\u001Ee\u0085f")
        << QStringLiteral("\u2066a\u2069\n\u2066b\u2069\n\u2066c\u2069\n\u2066d\u2069\n\u2066e\u2069\n\u2066f\u2069")
        << QStringLiteral("\u2068a\u2069\n\u2068b\u2069\n\u2068c\u2069\n\u2068d\u2069\n\u2068e\u2069\n\u2068f\u2069");
    // Only a path that holds a right-to-left letter has its slashes marked; a value of either
    // direction is taken as it is.
    QTest::newRow("a path with a Persian folder")
        << QStringLiteral("/home/پوشه/a.Torv")
        << QStringLiteral("\u2066\u200E/\u200Ehome\u200E/\u200Eپوشه\u200E/\u200Ea.Torv\u2069")
        << QStringLiteral("\u2068/home/پوشه/a.Torv\u2069");
    QTest::newRow("a web address") << QStringLiteral("https://aramesh.example/soft/torv")
                                   << QStringLiteral("\u2066https://aramesh.example/soft/torv\u2069")
                                   << QStringLiteral("\u2068https://aramesh.example/soft/torv\u2069");
}

void TestIsolate::eachLineMarkedAndNoEmptyOne()
{
    QFETCH(QString, value);
    QFETCH(QString, leftToRight);
    QFETCH(QString, firstStrong);
    QCOMPARE(Isolate::leftToRight(value), leftToRight);
    QCOMPARE(Isolate::firstStrong(value), firstStrong);
}

void TestIsolate::valuesReadAsTyped_data()
{
    QTest::addColumn<QString>("message");  // %1: the value
    QTest::addColumn<Mark>("mark");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("pieces");  // as they must stand, left to right
    const QString missing = QStringLiteral("فايل انتخاب شده پيدا نشد: %1");
    const QString code = QStringLiteral("آزمودني با كد %1 در فهرست آزمودني ها نيست.");

    QTest::newRow("a path with a Persian folder, mid-line")
        << missing << Mark::LeftToRight << QStringLiteral("/home/clinic/پوشه من/backup 1403.Torv")
        << QStringList{"home", "پوشه من", "backup", "1403", "فايل"};
    QTest::newRow("a Latin path keeps its leading slash")
        << missing << Mark::LeftToRight << QStringLiteral("/home/clinic/backup.Torv")
        << QStringList{"/", "home", "clinic", "backup", "فايل"};
    QTest::newRow("a relative name starting in Persian, on its own line")
        << QStringLiteral("%1") << Mark::LeftToRight << QStringLiteral("پشتيبان/backup.Torv")
        << QStringList{"پشتيبان", "backup"};
    QTest::newRow("a code A12 inside a Persian line")
        << code << Mark::FirstStrong << QStringLiteral("A12") << QStringList{"فهرست", "A", "12", "كد"};
    QTest::newRow("numbers apart") << code << Mark::FirstStrong << QStringLiteral("12 34")
                                   << QStringList{"فهرست", "12", "34", "كد"};
    // Persian first, it reads right to left, where a left-to-right mark would turn it round.
    QTest::newRow("a Persian value with a code in it")
        << code << Mark::FirstStrong << QStringLiteral("پرونده A12") << QStringList{"فهرست", "A12", "پرونده", "كد"};
}

void TestIsolate::valuesReadAsTyped()
{
    QFETCH(QString, message);
    QFETCH(Mark, mark);
    QFETCH(QString, value);
    QFETCH(QStringList, pieces);
    QString where;
    QVERIFY2(BoxLayout::standInOrder(message.arg(marked(mark, value)), pieces, &where), qPrintable(where));
}

void TestIsolate::ownControlsStayInside_data()
{
    QTest::addColumn<Mark>("mark");
    QTest::addColumn<QString>("value");
    const QList<std::pair<const char*, QString>> values = {
        {"a right-to-left override", QStringLiteral("ab\u202Ecd.Torv")},
        {"a closing isolate of its own, then an override", QStringLiteral("ab\u2069\u202Ecd.Torv")},
        {"an isolate left open", QStringLiteral("ab\u2067cd.Torv")},
        {"an embedding left open", QStringLiteral("ab\u202Bcd.Torv")},
    };
    for (const auto& [name, value] : values) {
        QTest::addRow("left to right, %s", name) << Mark::LeftToRight << value;
        QTest::addRow("first strong, %s", name) << Mark::FirstStrong << value;
    }
}

// A file named with direction controls: the sentence around it, its number too, stays as it
// reads, and the name stays between the words it was put between.
void TestIsolate::ownControlsStayInside()
{
    QFETCH(Mark, mark);
    QFETCH(QString, value);
    const QString message =
        QStringLiteral("در پوشه %1 دست کم 250 مگابايت لازم است.").arg(marked(mark, value));
    QString where;
    QVERIFY2(BoxLayout::standInOrder(message, {"لازم", "مگابايت", "2", "0", "دست کم", "ab", "پوشه"}, &where),
             qPrintable(where));
    QVERIFY2(BoxLayout::standInOrder(message, {"دست کم", "cd", "پوشه"}, &where), qPrintable(where));
}

void TestIsolate::pathPiecesInTypedOrder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("pieces");  // as they must stand, left to right
    QTest::newRow("one Persian folder")
        << QStringLiteral("/home/clinic/پشتيبان ها/backup.Torv") << QStringList{"clinic", "پشتيبان ها", "backup"};
    QTest::newRow("two Persian folders")
        << QStringLiteral("/home/clinic/پشتيبان ها/قديمي") << QStringList{"clinic", "پشتيبان ها", "قديمي"};
    QTest::newRow("two Persian folders, then a file")
        << QStringLiteral("/home/clinic/خانه من/اسناد من/TORV.docx")
        << QStringList{"clinic", "خانه من", "اسناد من", "TORV"};
    QTest::newRow("a Persian folder with a Persian file name")
        << QStringLiteral("/home/clinic/پوشه من/پشتيبان.Torv") << QStringList{"clinic", "پوشه من", "پشتيبان", "Torv"};
    QTest::newRow("Latin between Persian pieces")
        << QStringLiteral("/home/پوشه من/backup/پشتيبان/a.Torv")
        << QStringList{"home", "پوشه من", "backup", "پشتيبان", "a.Torv"};
}

// A path reads left to right, each of its pieces where it was typed, in every place a box
// shows one: inside a Persian sentence, on a line of its own in a box whose lines take their
// own direction, and in a box whose lines all read left to right.
void TestIsolate::pathPiecesInTypedOrder()
{
    QFETCH(QString, path);
    QFETCH(QStringList, pieces);
    const QString shown = Isolate::leftToRight(path);
    QString where;
    QVERIFY2(BoxLayout::standInOrder(QStringLiteral("فايل انتخاب شده پيدا نشد: %1").arg(shown),
                                     pieces + QStringList{"فايل"}, &where),
             qPrintable(QStringLiteral("mid-sentence: ") + where));
    QVERIFY2(BoxLayout::standInOrder(QStringLiteral("فايل انتخاب شده پيدا نشد:\n") + shown, pieces, &where),
             qPrintable(QStringLiteral("on its own line: ") + where));
    QVERIFY2(BoxLayout::standInOrder(QStringLiteral(": فايل شما\r\n\r\n%1\r\n\r\n. ساخته شد").arg(shown), pieces,
                                     &where, Dialogs::Direction::LeftToRight),
             qPrintable(QStringLiteral("in a left-to-right box: ") + where));
}

void TestIsolate::paragraphEndStaysInside_data()
{
    QTest::addColumn<Mark>("mark");
    QTest::addColumn<QString>("value");
    const QList<std::pair<const char*, QChar>> ends = {
        {"a paragraph separator", QChar(0x2029)}, {"a file separator", QChar(0x1C)},
        {"a group separator", QChar(0x1D)},       {"a record separator", QChar(0x1E)},
        {"a next line", QChar(0x85)},
    };
    for (const auto& [name, end] : ends) {
        // A view named so was found in a file chosen for a restore.
        const QString value = QStringLiteral("v") + end + QStringLiteral("\u202DABC");
        QTest::addRow("left to right, %s, then an override", name) << Mark::LeftToRight << value;
        QTest::addRow("first strong, %s, then an override", name) << Mark::FirstStrong << value;
    }
}

// What follows the end of a paragraph in a value, an override included, stays inside the
// marks: the value goes on on the next line, and the sentence after it reads as it did.
void TestIsolate::paragraphEndStaysInside()
{
    QFETCH(Mark, mark);
    QFETCH(QString, value);
    const QString message = QStringLiteral("در فايل انتخاب شده نماي %1 هست؛ پشتيبان هاي اين برنامه هيچ نمايي ندارند.")
                                .arg(marked(mark, value));
    QString where;
    QVERIFY2(BoxLayout::standInOrder(message, {"v", "نماي", "انتخاب", "فايل"}, &where), qPrintable(where));
    QVERIFY2(BoxLayout::standInOrder(message, {"ندارند", "برنامه", "پشتيبان", "هست", "ABC"}, &where),
             qPrintable(where));
}

// A copy of a marked value is the value again, to the character, whichever marking it had:
// every mark the marking adds comes out, and nothing of the value's own goes with them (a
// zero-width non-joiner, a right-to-left mark, an embedding). A value's line ends come back as
// line feeds, as the box shows them.
void TestIsolate::copyIsTheValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("a path with two Persian folders") << QStringLiteral("/home/clinic/پشتيبان ها/قديمي/gone.Torv");
    QTest::newRow("a Latin path") << QStringLiteral("/home/clinic/backup 1403.Torv");
    QTest::newRow("a code") << QStringLiteral("A12-7");
    QTest::newRow("a name with a non-joiner and a right-to-left mark")
        << QStringLiteral("مهر\u200Cانگيز\u200F Ahmadi");
    QTest::newRow("an embedding of its own, over two lines")
        << QStringLiteral("\u202Bپوشه/a\u202C\n\ndisk I/O error");
}

void TestIsolate::copyIsTheValue()
{
    QFETCH(QString, value);
    QCOMPARE(Isolate::withoutMarks(Isolate::leftToRight(value)), value);
    QCOMPARE(Isolate::withoutMarks(Isolate::firstStrong(value)), value);
}

QTEST_MAIN(TestIsolate)
#include "tst_Isolate.moc"
