#pragma once

#include <QString>

// A value read from a file someone else made, put into a message. Such a value can be of any
// length (a name or an ID of millions of characters), and a message box lays its text out
// whole before it shows, which for a few million characters takes minutes; and it can hold line
// breaks, hundreds of them, each a line of the box, which then reaches far below the screen. So
// a value is shown on one line and cut short before it is marked for the layout (Isolate) and
// put into the message; the part shown is enough to find it by.
namespace ShownValue {

// The most characters of a value shown: a code, an ID, a name of a table, column or view.
constexpr qsizetype kMostLetters = 100;
// The most characters of a text of SQLite's or the system's added below a message.
constexpr qsizetype kMostLibraryLetters = 300;

// Where a value's line breaks were: a pilcrow, as word processors show a break.
constexpr QChar kLineBreakMark(0x00B6);

// The value on one line: every run of characters that end a line or a paragraph in a layout
// (CR, LF, U+001C to U+001E, U+0085, U+2029 and U+2028) becomes one kLineBreakMark, which shows
// that the value went on to another line; blanks in their place would show a name of nothing but
// line breaks as nothing, and take the rest of a text out of sight. Every run of tabs, U+000B and
// U+001F becomes one blank: the layout would put each back to the message's direction, and the
// part of the value after it on the other side. Then as it is when it has at most `most` letters
// (a letter with its marks, a flag or a sequence of emoji joined into one counted once, as the
// user sees them); otherwise its first letters and "…", `most` in all, never parting a letter
// from its marks. A letter of more than a few dozen units (one carrying thousands of marks) is
// cut inside and ends the value with "…". Letters are looked for in no more of a value than
// those shown can fill (a run of breaks or tabs is only passed over), so a value of millions of
// units costs little more than a short one. For a window's title, which the window system draws.
QString shortened(const QString& value, qsizetype most = kMostLetters);

// The value shortened, then marked to read in the direction of its own first strong letter
// (Isolate::firstStrong), for a message's text.
QString marked(const QString& value, qsizetype most = kMostLetters);

}  // namespace ShownValue
