/*
 * Runs the pdftotext and pdftoppm tools on a written PDF and turns their output into page texts,
 * positioned words and page pictures. Each reader goes through run and returns an empty or null
 * result when it fails, while normalised works on strings alone.
 */
#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocumentFragment>

namespace PdfText {

namespace {

bool run(const QString& program, const QStringList& arguments, QByteArray* output, QString* error)
{
    QProcess process;
    process.start(program, arguments);
    // Fails when the tool does not finish within 60 seconds, crashes or exits non-zero; the error
    // names the program, Qt's reason and what it wrote to standard error.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = program + QStringLiteral(": ") + process.errorString() + QLatin1Char(' ')
                     + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

// 72 points and 25.4 mm to the inch: 72 pt gives 25.4 mm.
constexpr double kMmPerPoint = 25.4 / 72;

}  // namespace

QList<QList<Word>> words(const QString& pdfPath, QString* error)
{
    QByteArray html;
    if (!run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                           pdfPath, QStringLiteral("-")},
             &html, error))
        return {};
    // With -bbox the output is HTML: each page element opens a new list, each word element gives
    // its box in points and its still escaped text.
    static const QRegularExpression tag(
        QStringLiteral(R"re(<page [^>]*>|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<QList<Word>> result;
    for (const QRegularExpressionMatch& m : tag.globalMatch(QString::fromUtf8(html))) {
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            result.append(QList<Word>());
            continue;
        }
        // Words before any page element have no list to go to and are dropped.
        if (result.isEmpty())
            continue;
        const double left = m.captured(1).toDouble(), top = m.captured(2).toDouble();
        const double right = m.captured(3).toDouble(), bottom = m.captured(4).toDouble();
        // fromHtml decodes entities such as &amp;. A word at xMin 72, yMin 144, xMax 144, yMax
        // 158.4 gets the box 25.4, 50.8, 25.4 wide, 5.08 high.
        result.last().append({QTextDocumentFragment::fromHtml(m.captured(5)).toPlainText(),
                             QRectF(left * kMmPerPoint, top * kMmPerPoint, (right - left) * kMmPerPoint,
                                    (bottom - top) * kMmPerPoint)});
    }
    return result;
}

QImage pagePicture(const QString& pdfPath, int page, int dotsPerInch, QString* error)
{
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    // pdftoppm counts pages from 1; the same number for -f and -l renders that page alone, and
    // -singlefile names the file stem.png.
    const QString number = QString::number(page + 1);
    if (!run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dotsPerInch),
                                          QStringLiteral("-f"), number, QStringLiteral("-l"), number,
                                          QStringLiteral("-singlefile"), pdfPath, stem},
             nullptr, error))
        return {};
    // The image is read before the temporary folder is removed on return; a missing file gives a
    // null image.
    return QImage(stem + QStringLiteral(".png"));
}

QStringList pages(const QString& pdfPath, QString* error)
{
    QByteArray text;
    if (!run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")},
             &text, error))
        return {};
    // Output "a\fb\f" splits into "a", "b" and an empty last piece.
    QStringList result = QString::fromUtf8(text).split(QLatin1Char('\f'));
    // pdftotext ends every page with a form feed, the last one included.
    if (!result.isEmpty() && result.last().trimmed().isEmpty())
        result.removeLast();
    return result;
}

QString normalised(const QString& text)
{
    QString folded = text.normalized(QString::NormalizationForm_KC);
    QString out;
    out.reserve(folded.size());
    for (const QChar c : folded) {
        switch (c.unicode()) {
        case 0x06CC:  // Persian yeh
        case 0x0649:  // alef maksura
            out += QChar(0x064A);
            break;
        case 0x06A9:  // Persian kaf
            out += QChar(0x0643);
            break;
        case 0x200C:  // joiners stand inside a word
        case 0x200D:
            break;
        default:
            // Direction marks stand where a run of another direction begins or ends, which is
            // where a blank or a colon was: they part words like any other non-letter.
            out += c.isLetterOrNumber() || c.isMark() ? c : QLatin1Char(' ');
        }
    }
    // Runs of blanks collapse and the ends are trimmed: "Age:  15!" becomes "Age 15".
    return out.replace(QRegularExpression(QStringLiteral(" +")), QStringLiteral(" ")).trimmed();
}

}  // namespace PdfText
