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
// An object has "type" ("memo", "picture" or "shape"), an optional "name", "x", "y", "w", "h"
// and "footer" (true: kept at its place at the foot of every page this page grows into).
//   memo:    "text", "font" {"family", "size" (points), "bold", "italic"}, "colour",
//            "align" ("right", "left", "center", "justify"), "valign" ("top", "center",
//            "bottom"), "rtl" (default true), "fill", "frame", "frameWidth", "padding"
//   picture: "frame", "frameWidth"; the picture keeps its proportions, centred in its box
//   shape:   "kind" ("rect" or "line"), "fill", "colour", "lineWidth", "dashed";
//            a named rectangle's length is its width, counted in "unit" millimetres and
//            growing away from its "anchor" edge ("left" or "right")
struct ReportObject {
    enum class Type { Memo, Picture, Shape };
    enum class ShapeKind { Rectangle, Line };

    Type type = Type::Memo;
    QString name;
    QRectF rect;  // millimetres
    bool footer = false;

    // Memo
    QString text;
    QString fontFamily;
    double fontSize = 10;
    bool bold = false;
    bool italic = false;
    QColor colour = Qt::black;
    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignTop;  // visual: right means right
    bool rightToLeft = true;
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

    static Result<ReportTemplate> load(const QString& path);
    static Result<ReportTemplate> parse(const QByteArray& json, const QString& fileName);
};
