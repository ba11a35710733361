#pragma once

#include <QString>

class QWidget;

inline const QString kNoticeTitle = QStringLiteral("پيام");

// Shows a modal OK box titled "پيام" that closes itself intervalMs after it opens.
// The timer belongs to this very box, so it can never close another one.
// Returns once the box has closed, by the user or by itself.
void showSelfClosingNotice(QWidget* parent, const QString& text, int intervalMs);
