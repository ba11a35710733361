/*
 * Each byte goes through step, which switches on m_state and hands bytes inside a start tag to
 * startTagByte. startTagByte counts attributes and xmlns declarations until '>', where
 * endOfStartTag checks the scope and depth limits. m_declaredByOpen and m_inScope move together: a
 * start tag that does not close itself pushes its declaration count and adds it, and an end tag
 * pops it and subtracts it. Every half-read construct is held in members, so a tag, comment or
 * instruction may straddle two calls to feed.
 */
#include "XmlShapeCheck.h"

#include "WorkbookLimits.h"

using namespace WorkbookLimits;

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNamespaceDeclaration(const QByteArray& name)
{
    // startTagByte keeps at most six bytes of a name, exactly enough for "xmlns:"; "xmlnsfoo" is
    // kept as "xmlnsf" and matches neither test.
    return name == "xmlns" || name.startsWith("xmlns:");
}

}  // namespace

QString XmlShapeCheck::feed(QByteArrayView bytes)
{
    for (const char c : bytes) {
        // Tested before each byte, so bytes after a refusal are never examined, even when the
        // refusal came in an earlier call.
        if (!m_refused.isEmpty())
            break;
        step(c);
    }
    return m_refused;
}

void XmlShapeCheck::refuse(QString reason)
{
    // Only the first reason is kept.
    if (m_refused.isEmpty())
        m_refused = std::move(reason);
}

void XmlShapeCheck::step(char c)
{
    switch (m_state) {
    case State::Text:
        if (c == '<')
            m_state = State::Open;
        return;
    case State::Open:
        if (c == '/') {
            m_state = State::EndTag;
        } else if (c == '?') {
            m_state = State::Instruction;
            m_previous = 0;
        } else if (c == '!') {
            m_state = State::Markup;
            m_markup.clear();
        } else {
            // Counts every element of the part, not just the open ones.
            if (++m_elements > kMaxElementsPerPart)
                return refuse(QStringLiteral("more than %1 elements").arg(kMaxElementsPerPart));
            m_state = State::StartTag;
            m_quote = 0;
            // Seeded with the name's first byte so that a leftover "/" from the previous tag
            // cannot make "<a>" read as self-closing.
            m_lastInTag = c;
            m_inName = false;
            m_nameMayStart = false;
            m_attributes = 0;
            m_declarations = 0;
        }
        return;
    case State::StartTag:
        return startTagByte(c);
    case State::EndTag:
        if (c == '>')
            endTag();
        return;
    case State::Markup:
        // "<!--" opens a comment and "<![CDATA[" a section of text; anything else is a
        // document type declaration, which no workbook part carries and whose entities are
        // the way to make a few bytes expand without bound.
        m_markup += c;
        // After "<!-" the bytes are "-", a prefix of "--", so nothing is decided yet; after "<!D"
        // they are "D", a prefix of neither, and the part is refused. m_markup never grows past
        // seven bytes.
        if (m_markup == "--") {
            m_state = State::Comment;
            m_run = 0;
        } else if (m_markup == "[CDATA[") {
            m_state = State::CData;
            m_run = 0;
        } else if (!QByteArrayView("--").startsWith(m_markup) && !QByteArrayView("[CDATA[").startsWith(m_markup)) {
            refuse(QStringLiteral("document type declarations are not accepted"));
        }
        return;
    case State::Comment:
    case State::CData: {
        const char repeated = m_state == State::Comment ? '-' : ']';
        // For "]]>" the run goes 1, then 2, and the '>' with a run of 2 ends the section.
        if (c == '>' && m_run >= 2)
            m_state = State::Text;
        m_run = c == repeated ? m_run + 1 : 0;
        return;
    }
    case State::Instruction:
        // m_previous was zeroed at "<?", so in "<?>" the opening '?' does not close the
        // instruction.
        if (c == '>' && m_previous == '?')
            m_state = State::Text;
        m_previous = c;
        return;
    }
}

void XmlShapeCheck::startTagByte(char c)
{
    if (m_quote) {
        // Only the quote that opened the value closes it; '>', '=' and the other quote inside it
        // are ignored.
        if (c == m_quote) {
            m_quote = 0;
            m_nameMayStart = true;
        }
        return;
    }
    if (isBlank(c)) {
        m_inName = false;
        m_nameMayStart = true;
        return;
    }
    switch (c) {
    case '"':
    case '\'':
        m_quote = c;
        m_inName = false;
        break;
    case '=':
        // One attribute per "=" outside the values.
        if (++m_attributes > kMaxAttributesPerElement)
            return refuse(QStringLiteral("more than %1 attributes on one element").arg(kMaxAttributesPerElement));
        // m_name holds the name read before this "=", so `xmlns:r="x"` counts one declaration.
        if (isNamespaceDeclaration(m_name))
            ++m_declarations;
        m_inName = false;
        m_name.clear();
        m_nameMayStart = false;
        break;
    case '>':
        m_state = State::Text;
        // Blanks never reach m_lastInTag, so "<a / >" also counts as self-closing.
        return endOfStartTag(m_lastInTag == '/');
    case '/':
        m_inName = false;
        m_nameMayStart = false;
        break;
    default:
        // An attribute name begins after a blank or a value; the element's own name does not.
        if (!m_inName && m_nameMayStart) {
            m_inName = true;
            m_name.clear();
        }
        m_nameMayStart = false;
        if (m_inName && m_name.size() < 6)
            m_name += c;
        break;
    }
    m_lastInTag = c;
}

void XmlShapeCheck::endOfStartTag(bool selfClosing)
{
    // A self-closing element's declarations are checked against the limit but never pushed, since
    // no end tag will pop them.
    if (m_inScope + m_declarations > kMaxNamespacesInScope)
        return refuse(QStringLiteral("more than %1 namespace declarations in scope").arg(kMaxNamespacesInScope));
    if (selfClosing)
        return;
    // The depth is the stack size before pushing.
    if (int(m_declaredByOpen.size()) >= kMaxDepth)
        return refuse(QStringLiteral("elements nested deeper than %1").arg(kMaxDepth));
    m_declaredByOpen.push_back(m_declarations);
    m_inScope += m_declarations;
}

void XmlShapeCheck::endTag()
{
    // The state returns to text even for an unmatched end tag.
    m_state = State::Text;
    // An end tag without its start is the reader's error to report, not ours.
    if (m_declaredByOpen.empty())
        return;
    m_inScope -= m_declaredByOpen.back();
    m_declaredByOpen.pop_back();
}
