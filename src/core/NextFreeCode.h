#pragma once

#include <QString>
#include <QStringList>

// The code a new examinee gets: the smallest number above the code of the earliest-added
// examinee still in the register that no examinee holds as its code text. Codes are
// compared as texts, so " 5" or "05" does not take "5". codesNewestFirst holds the code
// texts of the register in the order rows were added, newest first. An empty register
// gives "1", and so does an earliest code that is not a finite whole number, as if it held
// none. Gives an empty text only when the numbers grow too large to count on by one.
QString FindNextFreeCode(const QStringList& codesNewestFirst);
