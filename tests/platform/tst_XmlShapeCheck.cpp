/*
 * Checks XmlShapeCheck, fed an XML part whole or in pieces, against its bounds on attributes per
 * element, nesting depth, namespace declarations in scope and elements per part, and against a
 * document type. feed returns an empty string when the part is accepted so far and a reason
 * otherwise. The check keeps its state across calls, so a part can arrive in any pieces and
 * elements are counted across them. The data rows put each case right at a bound and one past it,
 * built from the WorkbookLimits constants so they follow those bounds.
 */
#include "WorkbookLimits.h"
#include "XmlShapeCheck.h"

#include <QTest>

using namespace WorkbookLimits;

namespace {

// The start of an element with that many attributes, named prefix0, prefix1 and on; the
// caller closes it.
QByteArray element(const QByteArray& name, int attributes, const QByteArray& value = "v",
                   const QByteArray& prefix = "a")
{
    // The attributes are named prefix plus a running number, so a prefix of "xmlns:n" turns each
    // one into a namespace declaration.
    QByteArray xml = "<" + name;
    for (int i = 0; i < attributes; ++i)
        xml += " " + prefix + QByteArray::number(i) + "=\"" + value + "\"";
    return xml;
}

QByteArray nested(int depth, const QByteArray& inner = {})
{
    // All depth levels are opened before inner and closed after it, so inner sits at the given
    // depth.
    return QByteArray("<a>").repeated(depth) + inner + QByteArray("</a>").repeated(depth);
}

}  // namespace

class tst_XmlShapeCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shapes_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("a worksheet root with its namespaces")
            << QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                          R"(<worksheet xmlns="urn:main" xmlns:r="urn:r" xmlns:mc="urn:mc" mc:Ignorable="x14ac">)"
                          R"(<sheetData><row r="2"><c r="C2" t="s"><v>0</v></c></row></sheetData></worksheet>)")
            << true;
        QTest::newRow("attributes at the bound") << element("c", kMaxAttributesPerElement) + "/>" << true;
        // One attribute past the bound must be refused, so the count starts at the first
        // attribute.
        QTest::newRow("one attribute more") << element("c", kMaxAttributesPerElement + 1) + "/>" << false;
        // Blanks and line breaks around "=" and a single-quoted value must still be counted as an
        // attribute, which makes the bound plus one.
        QTest::newRow("one more, blanks around =")
            << element("c", kMaxAttributesPerElement).replace("=", " = ") + " z\t=\n'1'/>" << false;
        // The value holds "=", ">" and a single quote inside double quotes, so none of them may
        // start an attribute or end the tag.
        QTest::newRow("= and > inside values count for nothing")
            << element("c", kMaxAttributesPerElement, "x=y>z'") + "></c>" << true;
        QTest::newRow("nesting at the bound") << nested(kMaxDepth) << true;
        QTest::newRow("one level deeper") << nested(kMaxDepth + 1) << false;
        // Depth counts open elements even if they are never closed.
        QTest::newRow("unclosed to the bound and one more") << QByteArray("<a>").repeated(kMaxDepth + 1) << false;
        // Self-closing elements add no level, so ten times the bound of them at depth one is still
        // accepted.
        QTest::newRow("empty elements do not nest") << nested(1, QByteArray("<b/>").repeated(10 * kMaxDepth)) << true;
        // Each run goes one below the bound and then closes, so the depth must drop on end tags;
        // without that, three runs would add up far past the bound.
        QTest::newRow("end tags close levels")
            << QByteArray("<r>") + nested(kMaxDepth - 1).repeated(3) + "</r>" << true;
        // Markup inside a comment, including a stray "--", and inside a CDATA section whose "]] "
        // is not its end must not count as elements or attributes.
        QTest::newRow("comment and text section hide markup")
            << nested(1, "<!-- <a><a " + QByteArray("a=\"\" ").repeated(500) + "-- -->"
                             + "<![CDATA[" + QByteArray("<a>").repeated(kMaxDepth + 1) + "]] ]]>")
            << true;
        QTest::newRow("instruction with > inside") << nested(1, "<?pi a > b?><c/>") << true;
        QTest::newRow("document type") << QByteArray("<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>") << false;

        // Declarations count while their element is open: siblings may each declare many.
        const int half = kMaxNamespacesInScope / 2 + 1;
        const QByteArray declaring = element("e", half, "urn:x", "xmlns:n") + ">";
        QTest::newRow("namespaces of siblings")
            << "<r>" + (declaring + "</e>").repeated(5) + "</r>" << true;
        QTest::newRow("namespaces nested beyond the bound") << "<r>" + declaring + declaring + "</e></e></r>" << false;
        QTest::newRow("namespaces at the bound on an empty element")
            << element("e", kMaxNamespacesInScope, "u", "xmlns:n") + "/>" << true;
        // The default namespace of r is in scope too, so the bound declared on e makes one more
        // than allowed.
        QTest::newRow("a default namespace counts too")
            << "<r xmlns=\"u\">" + element("e", kMaxNamespacesInScope, "u", "xmlns:n") + "/></r>" << false;
        QTest::newRow("names that only begin with xmlns declare nothing")
            << "<r>" + element("e", half, "u", "xmlnsa") + ">" + element("e", half, "u", "xmlnsb") + "/></e></r>"
            << true;
    }

    // The same verdict whether the part comes whole or in pieces that split every marker.
    void shapes()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, accepted);
        // The reason is printed when the verdict is wrong.
        const QString whole = XmlShapeCheck().feed(xml);
        QVERIFY2(whole.isEmpty() == accepted, qPrintable(whole));
        XmlShapeCheck pieces;
        QString refused;
        // Three-byte slices split every "<!--", "]]>" and "?>". Only the last feed's result is
        // kept, so a refusal must still be returned by later feeds for it to equal the whole run.
        for (qsizetype at = 0; at < xml.size(); at += 3)
            refused = pieces.feed(QByteArrayView(xml).sliced(at, qMin<qsizetype>(3, xml.size() - at)));
        QCOMPARE(refused, whole);
    }

    void elementsAreCounted()
    {
        const QByteArray empty("<b/>");
        XmlShapeCheck check;
        QString refused;
        // Batches of 1000 go in until the bound is reached; were the bound 5000, that is five
        // batches, exactly the bound, so the single extra element fed next must be refused.
        for (qint64 n = 0; n < kMaxElementsPerPart && refused.isEmpty(); n += 1000)
            refused = check.feed(empty.repeated(1000));
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        QVERIFY(!check.feed(empty).isEmpty());
    }
};

QTEST_APPLESS_MAIN(tst_XmlShapeCheck)
#include "tst_XmlShapeCheck.moc"
