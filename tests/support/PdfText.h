#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// Reads back what a written PDF says, as a reader would copy it out, to check reports.
namespace PdfText {

// The text of each page, through pdftotext; empty list when the file cannot be read.
QStringList pages(const QString& pdfPath, QString* error = nullptr);

// A word as a reader's program finds it on the page: its letters in the order their glyphs
// stand from left to right, and its box in millimetres from the page's top-left corner.
struct Word {
    QString text;
    QRectF box;
};

// The words of each page, through pdftotext's boxes; empty list when the file cannot be read.
QList<QList<Word>> words(const QString& pdfPath, QString* error = nullptr);

// One page (from 0) as a picture at the resolution given, through pdftoppm; null on failure.
QImage pagePicture(const QString& pdfPath, int page, int dotsPerInch, QString* error = nullptr);

// Text folded so that the same words compare equal whatever the shaping and the font chose:
// presentation forms to letters, Persian yeh and kaf to the Arabic letters, joiners and
// direction marks dropped. What remains is compared word by word: punctuation and white space
// become one blank, since a reader puts a colon beside a number on either side of it in
// right-to-left lines ("سن: 15" comes back as "سن 15 :").
QString normalised(const QString& text);

}  // namespace PdfText
