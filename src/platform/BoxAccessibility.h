#pragma once

// What a screen reader gets of a message box: the box, an alert named by its title, and its
// text as the box's label was, a label of the words without the marks that lay values out,
// read as the box opens. The box's own label, hidden, is none of its children.
//
// The text offers no text interface: its lines as laid out and its characters' places would
// have to be told in the words without the marks, and part of that is worse than none. So
// nothing of its caret or selection goes out either, and a click in a text that fits its box,
// which puts the keyboard's focus there to copy from it, does not read the text a second time.
// A text that scrolls is reached by Tab and read as it takes the focus.
namespace BoxAccessibility {

// Installs the interfaces for every box made after it; once, while the application exists.
void install();

}  // namespace BoxAccessibility
