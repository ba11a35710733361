#include "WordExport.h"

#include "Dialogs.h"
#include "DocxWriter.h"
#include "Fonts.h"
#include "Isolate.h"
#include "LineBreaks.h"

#include <QDir>
#include <QUrl>

namespace WordExport {

namespace {

namespace Texts {
const QString kCrLf = QStringLiteral("\r\n");
const QString kTitle = QStringLiteral("پيام");
const QString kMadeLead = QStringLiteral(": فايل شما");
const QString kMadeTail = QStringLiteral(". ساخته شد");
const QString kNotMade = QStringLiteral("فايل Word ساخته نشد:");
const QString kNoFolder = QStringLiteral("پوشه فايل ساخته نشد:");
const QString kNoApplication = QStringLiteral("فايل شما ساخته شد، اما برنامه اي براي باز كردن آن پيدا نشد:");
}  // namespace Texts

// The paragraphs in the order the export has always written them: an empty first paragraph,
// the picture, an empty one, then the identity line, an empty line and the saved text,
// every line of them a paragraph of its own.
DocxWriter document(const Content& content)
{
    DocxWriter doc(Fonts::kNazanin, Fonts::kNazli);
    doc.addParagraph({});
    doc.addPicture(content.profile);
    doc.addParagraph({});
    const QString text = content.identityLine + Texts::kCrLf + Texts::kCrLf + content.savedText;
    for (const QString& line : LineBreaks::split(text))
        doc.addParagraph(line);
    return doc;
}

// A path on a line of its own: marked, so that it reads left to right with its folders in the
// order typed, whatever letters they hold, in a box of either direction.
QString shownOnItsLine(const QString& path)
{
    return Isolate::leftToRight(QDir::toNativeSeparators(path));
}

}  // namespace

Result<QString> saveAs(const Content& content, const QString& file)
{
    QString error;
    if (!document(content).save(file, error))
        return Status::failure(Texts::kNotMade + Texts::kCrLf + shownOnItsLine(file) + Texts::kCrLf + error);
    return file;
}

Result<QString> save(const Content& content, const AppPaths& paths)
{
    const QString file = paths.wordExportFile();
    if (!QDir().mkpath(paths.documentsDir)) {
        return Status::failure(Texts::kNotMade + Texts::kCrLf + shownOnItsLine(file) + Texts::kCrLf + Texts::kNoFolder
                               + Texts::kCrLf + shownOnItsLine(paths.documentsDir));
    }
    return saveAs(content, file);
}

QString closingMessage(const QString& path)
{
    return Texts::kMadeLead + Texts::kCrLf + Texts::kCrLf + shownOnItsLine(path) + Texts::kCrLf + Texts::kCrLf
           + Texts::kMadeTail;
}

void announce(Dialogs& dialogs, QWidget* parent, const QString& path)
{
    if (dialogs.openUrl(QUrl::fromLocalFile(path))) {
        // Its texts were written for a box in left-to-right order: their colon and full stop
        // lead the line there, and so does the path.
        dialogs.message(parent, closingMessage(path), Texts::kTitle, Dialogs::Icon::Information, Dialogs::Buttons::Ok,
                        Dialogs::Direction::LeftToRight);
        return;
    }
    dialogs.message(parent, Texts::kNoApplication + Texts::kCrLf + Texts::kCrLf + shownOnItsLine(path), Texts::kTitle,
                    Dialogs::Icon::Information);
}

}  // namespace WordExport
