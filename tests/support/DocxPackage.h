#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// A .docx file read back for tests: its parts, what a word processor would refuse in it,
// and its paragraphs as a reader sees them.
class DocxPackage {
public:
    struct Paragraph {
        bool rightToLeft = false;      // the paragraph's own direction
        QString text;                  // tab stops as "\t"
        bool runsRightToLeft = true;   // every run of text is right to left
        QStringList fonts;             // complex-script font of each run of text
        QStringList languages;         // complex-script language of each run of text
        QString picture;               // the part the picture comes from, empty without one
        QSize extent;                  // the picture's size on the page, EMU
    };

    static DocxPackage read(const QString& path);

    QString error;  // the file is no readable zip archive
    QStringList partNames;

    QByteArray part(const QString& name) const { return m_parts.value(name); }
    // A part without a content type, a relationship that points nowhere, a document
    // reference without its relationship, a part that is not well-formed XML, no main
    // document: each one line.
    QStringList problems() const;
    QList<Paragraph> paragraphs() const;
    // The text area of the page, in EMU.
    QSize textArea() const;

private:
    QHash<QString, QByteArray> m_parts;
};
