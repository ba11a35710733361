/*
 * Splits text into lines. A CR LF pair is tried first, so it makes one break rather than two.
 */
#include "LineBreaks.h"

#include <QRegularExpression>

namespace LineBreaks {

QStringList split(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

}  // namespace LineBreaks
