#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// Writes a word-processor document (.docx) of right-to-left Persian paragraphs, each either
// one line of text or one inline picture. That is all the program ever puts into a document,
// so nothing else is offered. The page is A4 with margins of one inch.
class DocxWriter {
public:
    // The texts ask for font; a reader that lacks it is offered fallbackFont, then any
    // Arabic-script face of the same kind.
    DocxWriter(QString font, QString fallbackFont);

    // A paragraph of text; line breaks in it are dropped, since a paragraph is one line.
    // An empty text gives an empty paragraph.
    void addParagraph(const QString& text);
    // A paragraph holding the picture at its own size (96 pixels to the inch), made smaller,
    // in proportion, where it would not fit the text area. A null picture leaves the
    // paragraph empty.
    void addPicture(const QImage& picture);

    // The whole package, or an empty array with the reason in error.
    QByteArray package(QString& error) const;

    // Writes the package under path, through a temporary file beside it that replaces the
    // file only once it is complete; an earlier file of that name stays as it was otherwise.
    [[nodiscard]] bool save(const QString& path, QString& error) const;

private:
    struct Paragraph {
        QString text;
        QImage picture;
    };
    QString m_font;
    QString m_fallbackFont;
    QList<Paragraph> m_paragraphs;
};
