#pragma once

#include <QFont>
#include <QString>

// The fonts the windows are designed with, mapped once to installed families.
namespace Fonts {

inline const QString kNazanin = QStringLiteral("B Nazanin");
inline const QString kTahoma = QStringLiteral("Tahoma");
inline const QString kCooperBlack = QStringLiteral("Cooper Black");
inline const QString kMsSansSerif = QStringLiteral("MS Sans Serif");

// The installed face that stands in for B Nazanin.
inline const QString kNazli = QStringLiteral("Nazli");

// Registers the substitutions with Qt; called once at start-up.
void installSubstitutions();

// A font of a design family; Qt resolves it through the substitutions.
QFont font(const QString& designFamily, qreal pointSize, bool bold = false);

}  // namespace Fonts
