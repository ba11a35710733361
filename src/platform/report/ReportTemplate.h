#pragma once

#include "Result.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A report template of our own: pages holding memos (text boxes), pictures and shapes, each
// placed in millimetres from the page's top-left corner. Named objects are the ones a report
// build fills; unnamed ones are the template's own captions, lines and frames.
//
// The file is JSON text:
//   { "torvReport": 1, "pages": [ { "width": 210, "height": 297, "top": 12, "bottom": 12,
//                                   "objects": [ ... ] } ] }
// An object has "type" ("memo", "picture" or "shape"), an optional "name", "x", "y", "w", "h",
// and at most one of:
//   "footer": true      part of the page's footer band (below);
//   "laterPages": true  drawn at its place on every page of the report but the first: a header
//                       that lets a loose page be matched to its report. The body of those pages
//                       starts below it.
//   memo:    "text", "font" {"family", "size" (points), "bold", "italic"}, "colour",
//            "align" ("right", "left", "center", "justify"), "valign" ("top", "center",
//            "bottom"), "rtl" (true, the default; false; or "auto": each paragraph in the
//            direction of its own first strong letter, so a Latin line reads as typed), "fill",
//            "frame", "frameWidth", "padding", "copyOf" (the name of a memo whose text this one
//            shows). The own text of a footer or "laterPages" memo may hold "[Page]" and
//            "[Pages]": the page's number and the report's number of pages. A body memo's text
//            is printed as it stands.
//   picture: "frame", "frameWidth"; the picture keeps its proportions, centred in its box
//   shape:   "kind" ("rect" or "line"), "fill", "colour", "lineWidth", "dashed";
//            a named rectangle's length is its width, counted in "unit" millimetres and
//            growing away from its "anchor" edge ("left" or "right")
//
// The footer band: the footer objects of a page keep their places relative to each other,
// except that a memo grows downwards with its text (never below its template height) and
// pushes down the footer objects below it. The whole band then stands on the bottom margin of
// every page the template page grows into, and the body flows only above the band's top.
struct ReportObject {
    enum class Type { Memo, Picture, Shape };
    enum class ShapeKind { Rectangle, Line };
    // How a memo's paragraphs run: all one way, or each in the direction of its own first
    // strong character ("rtl": "auto").
    enum class Direction { RightToLeft, LeftToRight, PerParagraph };

    Type type = Type::Memo;
    QString name;
    QRectF rect;  // millimetres
    bool footer = false;
    bool laterPages = false;

    // Memo
    QString text;
    QString fontFamily;
    double fontSize = 10;
    bool bold = false;
    bool italic = false;
    QColor colour = Qt::black;
    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignTop;  // visual: right means right
    Direction direction = Direction::RightToLeft;
    QString copyOf;
    double padding = 0.5;

    // Memo and picture
    QColor fill;   // invalid: none
    QColor frame;  // invalid: none
    double frameWidth = 0.2;

    // Shape
    ShapeKind shapeKind = ShapeKind::Rectangle;
    double lineWidth = 0.2;
    bool dashed = false;
    double unit = 1;  // millimetres per unit of length
    bool anchorRight = false;
};

struct ReportPage {
    QSizeF size{210, 297};  // millimetres
    double topMargin = 10;     // where text continues on a further page
    double bottomMargin = 10;  // nothing but the footer below this
    QList<ReportObject> objects;
};

struct ReportTemplate {
    QString fileName;  // shown in messages
    QList<ReportPage> pages;

    bool hasMemo(const QString& name) const;

    static Result<ReportTemplate> load(const QString& path);
    static Result<ReportTemplate> parse(const QByteArray& json, const QString& fileName);
};
