#pragma once

#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

inline const QString kNoticeTitle = QStringLiteral("پيام");

// The notice's box, not yet shown: OK alone, no icon, titled "پيام", each line of its text in its
// own direction and right-aligned, as the program's other boxes show theirs.
std::unique_ptr<QMessageBox> selfClosingNoticeBox(QWidget* parent, const QString& text);

// Shows a modal OK box titled "پيام" that closes itself intervalMs after it opens.
// The timer belongs to this very box, so it can never close another one.
// Returns once the box has closed, by the user or by itself.
void showSelfClosingNotice(QWidget* parent, const QString& text, int intervalMs);
