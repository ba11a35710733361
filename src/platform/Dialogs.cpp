/*
 * Joins what failed and why with a line break, in one error box.
 */
#include "Dialogs.h"

#include "BoxTitles.h"

void Dialogs::failure(QWidget* parent, const QString& lead, const QString& reason)
{
    message(parent, lead + QLatin1Char('\n') + reason, BoxTitles::kError, Icon::Critical);
}
