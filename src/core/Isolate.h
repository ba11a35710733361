#pragma once

#include <QString>

// A value put into a Persian text, marked as a unit of its own for the bidirectional layout
// of the text around it. Without the marks the pieces of a path take their places from the
// Persian words beside them: "/home/clinic/پوشه/a.Torv" inside a Persian sentence comes out
// with its pieces out of order and its "/" at the wrong end.
//
// Inside the marks the value is laid out by itself, and nothing of it reaches the text around
// it: an isolate ends every embedding and override the value opens, so a file named with a
// right-to-left override leaves the message as it reads. Each line of a value is marked on its
// own, since a message box lays out every line by itself; the marked lines are parted by a line
// feed. A line ends wherever the layout ends a paragraph: at CR and LF, and at U+2029, U+001C to
// U+001E and U+0085 as well. An empty value, or an empty line of one, stays without marks.
//
// The marks are for showing only: a marked text is never a path, nor compared with one. A
// text that goes anywhere but the screen (a log, a file) is made a second time without them.
namespace Isolate {

// A path, a folder, a file name or an address: left to right, in the order typed, whatever
// letters its pieces hold. In a line that holds a right-to-left letter each "/" gets a
// left-to-right mark either side, so that Persian folders next to each other keep their order;
// a line without one, a web address say, is only marked as a whole.
QString leftToRight(const QString& value);

// A value of either direction (a code, a cell's value, a library's error text): in the
// direction of its own first strong letter, so that "A12" and a Persian value both read as
// they were typed.
QString firstStrong(const QString& value);

// What a copy of a shown text gives the user: the text without the marks above (U+2066,
// U+2068, U+2069 and U+200E), wherever they stand, so that a path copied out of a box names
// the file. Every other character stays. A value's own marks of these kinds cannot be told
// from ours and go too, which a copy can afford and a log cannot.
QString withoutMarks(const QString& shown);

}  // namespace Isolate
