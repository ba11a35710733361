/*
 * For each family the windows are designed with, registers fallback families that Qt tries in turn
 * when the named family is not installed. Fonts are built by the design name, so Qt's lookup goes
 * through those lists.
 */
#include "Fonts.h"

#include <QStringList>

namespace Fonts {

void installSubstitutions()
{
    // Nazli (farsiweb) is the nearest free Naskh face to the design font; Noto covers the rest.
    QFont::insertSubstitutions(kNazanin, QStringList() << kNazli << QStringLiteral("Noto Naskh Arabic")
                                                       << QStringLiteral("Noto Sans Arabic"));
    QFont::insertSubstitutions(kTahoma, QStringList() << QStringLiteral("Noto Sans Arabic") << QStringLiteral("Noto Sans")
                                                      << QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitutions(kCooperBlack, QStringList() << QStringLiteral("Noto Serif Display")
                                                           << QStringLiteral("Noto Serif") << QStringLiteral("DejaVu Serif"));
    QFont::insertSubstitutions(kMsSansSerif, QStringList() << QStringLiteral("Noto Sans")
                                                           << QStringLiteral("Noto Sans Arabic") << QStringLiteral("DejaVu Sans"));
}

QFont font(const QString& designFamily, qreal pointSize, bool bold)
{
    // The design family is named here, not a substitute, so an installed design font is still
    // chosen before any fallback.
    QFont f(designFamily);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

}  // namespace Fonts
