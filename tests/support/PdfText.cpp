#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>

namespace PdfText {

QStringList pages(const QString& pdfPath, QString* error)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfPath,
                                                 QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("pdftotext: ") + process.errorString() + QLatin1Char(' ')
                     + QString::fromLocal8Bit(process.readAllStandardError());
        return {};
    }
    QStringList result = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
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
    return out.replace(QRegularExpression(QStringLiteral(" +")), QStringLiteral(" ")).trimmed();
}

}  // namespace PdfText
