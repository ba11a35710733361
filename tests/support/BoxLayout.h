#pragma once

#include "Dialogs.h"

#include <QString>
#include <QStringList>

class QLabel;

// A message as a message box lays it out (MessageBoxLook): every line a paragraph of its own
// in the direction the box gives it, drawn by QTextLayout in the application font on one line
// as wide as it needs.
namespace BoxLayout {

// Whether the pieces stand left to right in the order given, on the first line of the message
// that holds the first of them; where says where each one stands, for a failing test to show.
bool standInOrder(const QString& message, const QStringList& pieces, QString* where,
                  Dialogs::Direction direction = Dialogs::Direction::PerLine);

// The same for the text a shown label holds, taken as the label takes it: rich text by its
// paragraphs, plain text line by line, each line in the direction the label's layout gives it.
bool standInOrderOn(const QLabel& label, const QStringList& pieces, QString* where);

}  // namespace BoxLayout
