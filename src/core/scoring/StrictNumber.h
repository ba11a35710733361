#pragma once

#include <QStringView>

// Whether a whole text, blanks around it aside (those of NumberText), is one decimal number: an optional sign,
// digits with at most one ".", an optional exponent. Used where a text must be a number
// as a whole (the age, a norm value), not merely begin with one.
namespace StrictNumber {

bool isNumber(QStringView text);

}  // namespace StrictNumber
