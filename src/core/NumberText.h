#pragma once

#include <QString>
#include <QStringView>

// The one place where numbers held as text are read and written. Stored answers,
// score cells and norm values all go through these, whatever the user's locale.
namespace NumberText {

// The blanks of the number rule: blank, tab, CR and LF. Nothing else is skipped, a
// no-break space included, wherever numbers are read from text.
bool isBlank(QChar c);

// Numeric value of a text: blanks are skipped wherever they stand, then an optional sign,
// digits with at most one "." and an optional exponent, up to the first character that
// cannot continue the number. No number reads 0; a number too small to hold reads 0, one
// too large to hold reads as infinity.
double value(QStringView text);

// A number as text: at most 15 significant digits, no trailing zeros, no grouping,
// "." as the decimal point, a leading "-" when negative and never "-0".
QString text(double number);

// Nearest whole number, a half going to the even neighbour (4.5 -> 4, 7.5 -> 8).
double roundHalfEven(double number);

}  // namespace NumberText
