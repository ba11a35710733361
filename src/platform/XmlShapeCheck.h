#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

// Walks the raw bytes of one XML part before the XML reader sees them, and refuses a part
// whose shape would cost the reader time or memory out of all proportion to its size: too
// many attributes on one element, too many namespaces in scope, nesting too deep, too many
// elements, or a document type declaration (WorkbookLimits holds the numbers). It checks
// shape only; whether the XML is well formed is the reader's business.
//
// The bytes may come in pieces of any size, so the check also serves a reader that streams.
class XmlShapeCheck {
public:
    // Takes the next bytes of the part. Gives why the part is refused, or an empty text;
    // once refused, it stays refused.
    QString feed(QByteArrayView bytes);

private:
    enum class State { Text, Open, StartTag, EndTag, Markup, Comment, CData, Instruction };

    void step(char c);
    void startTagByte(char c);
    void endOfStartTag(bool selfClosing);
    void endTag();
    void refuse(QString reason);

    State m_state = State::Text;
    QString m_refused;

    // The start tag being read.
    char m_quote = 0;          // the quote of the attribute value we are in, or 0
    char m_lastInTag = 0;      // the last byte outside values and blanks: "/" before ">" closes it
    bool m_inName = false;     // inside an attribute name
    bool m_nameMayStart = false;  // after a blank or a value, where an attribute name may begin
    QByteArray m_name;         // its first bytes, enough to tell a namespace declaration
    int m_attributes = 0;
    int m_declarations = 0;

    // Terminators of comments, CDATA sections and instructions, which may span pieces.
    QByteArray m_markup;       // the bytes after "<!" until we know what they open
    int m_run = 0;             // how many "-" or "]" came last
    char m_previous = 0;

    qint64 m_elements = 0;
    int m_inScope = 0;                  // namespace declarations of the open elements
    std::vector<int> m_declaredByOpen;  // per open element, how many it declared
};
