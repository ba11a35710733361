#pragma once

#include "AppPaths.h"
#include "Result.h"

#include <QImage>
#include <QString>

class Dialogs;
class QWidget;

// The interpretation profile as a word-processor document: the captured profile window,
// the identity line and the interpretation as last saved. There is no picture file on the
// way; the capture goes into the document itself.
namespace WordExport {

struct Content {
    QImage profile;        // the profile window as captured
    QString identityLine;
    QString savedText;     // the saved interpretation; lines end in CR LF (LF alone is taken too)
};

// Writes the document as file, replacing an earlier one only once the new one is complete.
// Gives the file's path, or the Persian message that says why nothing was made.
Result<QString> saveAs(const Content& content, const QString& file);

// saveAs to the export's fixed place in the documents folder, which is made when missing.
Result<QString> save(const Content& content, const AppPaths& paths);

// The message that announces the file at path.
QString closingMessage(const QString& path);

// Opens the saved file with the desktop's application for it, then announces it. A desktop
// with nothing to open it still has the file, so it is told where the file is, not an error.
void announce(Dialogs& dialogs, QWidget* parent, const QString& path);

}  // namespace WordExport
