#pragma once

#include <QString>

// Box titles shared by every layer, so that one text stands for each.
namespace BoxTitles {

// Every box that reports a failure of the program's own work.
inline const QString kError = QStringLiteral("خطا");

}  // namespace BoxTitles
