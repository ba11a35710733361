#pragma once

#include <QString>
#include <QStringList>

// A message as a message box lays it out (MessageBoxLook): every line a paragraph of its own
// in the direction the box gives it, drawn by QTextLayout in the application font on one line
// as wide as it needs.
namespace BoxLayout {

// Whether the pieces stand left to right in the order given, on the first line of the message
// that holds the first of them; where says where each one stands, for a failing test to show.
bool standInOrder(const QString& message, const QStringList& pieces, QString* where);

}  // namespace BoxLayout
