#pragma once

#include "Dialogs.h"

#include <QString>
#include <QStringList>

class QMessageBox;
class QTextEdit;

// A message as a message box lays it out (MessageBoxLook): every line a paragraph of its own
// in the direction the box gives it, drawn by QTextLayout in the application font on one line
// as wide as it needs.
namespace BoxLayout {

// Whether the pieces stand left to right in the order given, on the first line of the message
// that holds the first of them; where says where each one stands, for a failing test to show.
bool standInOrder(const QString& message, const QStringList& pieces, QString* where,
                  Dialogs::Direction direction = Dialogs::Direction::PerLine);

// The same for the text a box shows (BoxText), by the paragraphs of its document, each line in
// the direction its layout gives it.
bool standInOrderOn(const QTextEdit& text, const QStringList& pieces, QString* where);

// What shows a real box's text (BoxText, by its name); null unless the box's own label, which
// only measures the box, is hidden.
QTextEdit* shownText(const QMessageBox& box);

}  // namespace BoxLayout
