#pragma once

#include "Dialogs.h"

#include <QString>

class QMessageBox;

// How a message box shows its title and its lines. The real boxes use it, and so does the
// tests' stand-in, so what a test records is what a user would get.
namespace MessageBoxLook {

// The title as the title bar shows it: the window system adds the program's display name.
QString titleBarText(const QString& title);

// The least width, in pixels, that shows the whole title bar text in the application font
// with room for the title bar's buttons (0 in a program without a user interface).
int minimumWidth(const QString& title);

// The text as rich text: one paragraph a line (CR LF, CR or LF), blanks kept, each line laid
// out as the direction asks.
QString paragraphs(const QString& text, Dialogs::Direction direction);

// Gives a real box its text as paragraphs() lays it out. Every box of the program gets its
// text here, shown by a BoxText, so that what the user copies out of any of them is plain.
void setText(QMessageBox& box, const QString& text, Dialogs::Direction direction);

// Keeps a box that has its text at least width pixels wide, whenever it lays itself out.
void keepWidth(QMessageBox& box, int width);

}  // namespace MessageBoxLook
