#pragma once

#include <QString>

// A value read from a file someone else made, put into a message. Such a value can be of any
// length (a name or an ID of millions of characters), and a message box lays its text out
// whole before it shows, which for a few million characters takes minutes. So a value is cut
// short before it is marked for the layout (Isolate) and put into the message; the part shown
// is enough to find it by.
namespace ShownValue {

// The most characters of a value shown: a code, an ID, a name of a table, column or view.
constexpr qsizetype kMostLetters = 100;
// The most characters of a text of SQLite's or the system's added below a message.
constexpr qsizetype kMostLibraryLetters = 300;

// The value as it is when it has at most `most` characters (a character outside the Basic
// Multilingual Plane counted once); otherwise its first characters and "…", `most` in all,
// never parting a character's two halves.
QString shortened(const QString& value, qsizetype most = kMostLetters);

}  // namespace ShownValue
