#include "ReportPages.h"

#include "LineBreaks.h"
#include "ReportTemplate.h"
#include "ReportTexts.h"
#include "WholeFile.h"

#include <QBuffer>
#include <QFont>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Text is laid out once on a fine grid that no output device depends on, so the preview,
// the printer and a PDF break every line at the same place.
constexpr double kLayoutDpi = 1200;
constexpr double kPxPerMm = kLayoutDpi / 25.4;
constexpr double kEpsilon = 1e-6;

const QPaintDevice* layoutDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMetre = int(std::lround(kLayoutDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return &device;
}

QFont memoFont(const ReportObject& object)
{
    QFont font(object.fontFamily);
    font.setPointSizeF(object.fontSize);
    font.setBold(object.bold);
    font.setItalic(object.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A memo's text broken into lines for the width of its box. Positions are in layout pixels.
struct MemoText {
    struct Line {
        int paragraph;
        int index;
        double top;
        double height;
    };
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    std::vector<Line> lines;

    double heightMm() const { return lines.empty() ? 0 : (lines.back().top + lines.back().height) / kPxPerMm; }
    int lineCount(int paragraph) const { return paragraphs[size_t(paragraph)]->lineCount(); }
    bool isEmpty(int paragraph) const { return paragraphs[size_t(paragraph)]->text().trimmed().isEmpty(); }
    QString lineText(const Line& line) const
    {
        const QTextLayout& layout = *paragraphs[size_t(line.paragraph)];
        const QTextLine textLine = layout.lineAt(line.index);
        return layout.text().mid(textLine.textStart(), textLine.textLength());
    }
};

Qt::LayoutDirection paragraphDirection(const ReportObject& object, const QString& paragraph)
{
    switch (object.direction) {
    case ReportObject::Direction::PerParagraph:
        return paragraph.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    case ReportObject::Direction::LeftToRight:
        return Qt::LeftToRight;
    case ReportObject::Direction::RightToLeft:
        break;
    }
    return Qt::RightToLeft;
}

std::shared_ptr<MemoText> layOutText(const ReportObject& object, const QString& text)
{
    auto memo = std::make_shared<MemoText>();
    if (text.isEmpty())
        return memo;
    QStringList paragraphs = LineBreaks::split(text);
    if (paragraphs.size() > 1 && paragraphs.last().isEmpty())
        paragraphs.removeLast();  // a closing line break starts no new line
    const QFont font = memoFont(object);
    const double width = std::max(1.0, (object.rect.width() - 2 * object.padding) * kPxPerMm);
    QTextOption option(object.alignment & Qt::AlignHorizontal_Mask);
    option.setAlignment(option.alignment() | Qt::AlignAbsolute);
    // A word wider than the box is broken rather than cut off.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    double y = 0;
    for (const QString& paragraph : paragraphs) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font, layoutDevice());
        option.setTextDirection(paragraphDirection(object, paragraph));
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            memo->lines.push_back({int(memo->paragraphs.size()), line.lineNumber(), y, line.height()});
            y += line.height();
        }
        layout->endLayout();
        memo->paragraphs.push_back(std::move(layout));
    }
    return memo;
}

const QString kPageField = QStringLiteral("[Page]");
const QString kPagesField = QStringLiteral("[Pages]");

bool hasPageFields(const QString& text)
{
    return text.contains(kPageField) || text.contains(kPagesField);
}

QString withPageFields(QString text, int page, int pages)
{
    return text.replace(kPageField, QString::number(page)).replace(kPagesField, QString::number(pages));
}

}  // namespace

// One object, or one page's share of a memo, placed on an output page.
struct PlacedItem {
    const ReportObject* object = nullptr;
    QRectF rect;  // millimetres on the page
    std::shared_ptr<MemoText> memo;
    int firstLine = 0;
    int endLine = 0;
    double textTop = 0;  // millimetres: where the first line's top stands
    QImage picture;
    QString pageFieldText;  // a memo's own text that holds page fields; filled in per page
};

struct OutputPage {
    QSizeF size;
    std::vector<PlacedItem> items;
};

struct ReportPages::Data {
    std::shared_ptr<const ReportTemplate> reportTemplate;  // the items point into it
    std::vector<OutputPage> pages;
};

namespace {

// The body of one template page runs as a strip through as many output pages as it needs:
// the first page up to the flow bottom, each further one from the top margin to it.
class Strip {
public:
    Strip(double top, double bottom) : m_top(top), m_bottom(bottom), m_height(bottom - top) {}

    int pageOf(double v) const { return v < m_bottom - kEpsilon ? 0 : 1 + int(std::floor((v - m_bottom) / m_height + kEpsilon)); }
    double pageEnd(int page) const { return m_bottom + page * m_height; }
    double pageStart(int page) const { return page == 0 ? 0 : m_bottom + (page - 1) * m_height; }
    double onPage(double v, int page) const { return page == 0 ? v : m_top + (v - pageStart(page)); }
    double height() const { return m_height; }

private:
    double m_top, m_bottom, m_height;
};

// How far the growth of what stands above y has pushed it down: each entry is an object's
// template top and bottom and how far that bottom moved. An object that starts level with y
// stands beside it, not above, however flat it is.
struct Move {
    double top;
    double bottom;
    double moved;
};
using Moves = std::vector<Move>;

double shiftAt(const Moves& moves, double y)
{
    double shift = 0;
    for (const Move& m : moves)
        if (m.bottom <= y + kEpsilon && m.top < y - kEpsilon)
            shift = std::max(shift, m.moved);
    return shift;
}

// Objects are laid out from the top down; those level with each other keep the template's order.
bool startsHigher(const ReportObject* a, const ReportObject* b)
{
    return a->rect.top() < b->rect.top() - kEpsilon;
}

// Room kept between the body and the footer band's top.
constexpr double kFooterGap = 2;

// Top of the text block inside a box of the given height.
double textOffset(const ReportObject& object, double boxHeight, double textHeight)
{
    const double free = boxHeight - 2 * object.padding - textHeight;
    if (free <= 0 || (object.alignment & Qt::AlignTop))
        return object.padding;
    return object.padding + ((object.alignment & Qt::AlignBottom) ? free : free / 2);
}

// A group of objects that stays together whatever page it is drawn on (the footer band, the
// header of later pages): memos grow downwards with their text and push down what is below.
struct Band {
    std::vector<PlacedItem> items;
    double top = 0;
    double bottom = 0;
    double growth = 0;  // how far the band's bottom moved from the template's

    bool isEmpty() const { return items.empty(); }

    void moveBy(double dy)
    {
        for (PlacedItem& item : items) {
            item.rect.translate(0, dy);
            item.textTop += dy;
        }
        top += dy;
        bottom += dy;
    }
};

// Where a page break before line `at` belongs instead: before the one-line paragraphs (a
// heading, say) that lead into the paragraph starting at `at`, so they go to the next page with
// it. A run of such lines that began the page, or that would leave more than a third of the page
// empty (a long list of one-line items), is broken where the text no longer fits.
size_t keptWithNext(const MemoText& memo, const std::vector<double>& lineTops, size_t at, double pageStart,
                    double pageHeight)
{
    size_t first = at;
    while (first > 0) {
        const MemoText::Line& next = memo.lines[first];
        const MemoText::Line& before = memo.lines[first - 1];
        if (next.index != 0 || memo.isEmpty(next.paragraph))
            break;
        if (memo.lineCount(before.paragraph) != 1 || memo.isEmpty(before.paragraph))
            break;
        if (lineTops[first - 1] <= pageStart + kEpsilon)
            return at;
        --first;
    }
    if (first < at && lineTops[at - 1] - lineTops[first] > pageHeight / 3)
        return at;
    return first;
}

class PageLayout {
public:
    PageLayout(const ReportPage& page, const QHash<QString, QString>& texts, const QHash<QString, QImage>& pictures,
               const QHash<QString, double>& lengths)
        : m_page(page), m_texts(texts), m_pictures(pictures), m_lengths(lengths)
    {
    }

    // startsReport: the report's first page is this template page's first, and shows no
    // later-pages header.
    std::vector<OutputPage> run(bool startsReport)
    {
        std::vector<const ReportObject*> footerObjects;
        std::vector<const ReportObject*> headerObjects;
        std::vector<const ReportObject*> body;
        for (const ReportObject& object : m_page.objects) {
            if (object.footer)
                footerObjects.push_back(&object);
            else if (object.laterPages)
                headerObjects.push_back(&object);
            else
                body.push_back(&object);
        }
        const double pageBottom = m_page.size.height() - m_page.bottomMargin;
        Band footer = band(footerObjects);
        footer.moveBy(pageBottom - footer.bottom);
        double flowBottom = footer.isEmpty() ? pageBottom : footer.top - kFooterGap;
        const Band header = band(headerObjects);
        const double laterTop = m_page.topMargin + std::max(0.0, header.growth);
        // A footer that leaves no room is drawn over rather than let the body run forever.
        if (flowBottom - laterTop < 20)
            flowBottom = pageBottom;
        const Strip strip(laterTop, flowBottom);
        if (!startsReport && !header.isEmpty())
            m_moves.push_back({header.top, header.bottom - header.growth, header.growth});
        std::stable_sort(body.begin(), body.end(), startsHigher);
        for (const ReportObject* object : body)
            placeBody(*object, strip);
        // Objects are painted in the template's order, so a band or frame listed first lies under
        // what follows it wherever the growth of the text put them.
        std::stable_sort(m_placed.begin(), m_placed.end(), [](const auto& a, const auto& b) {
            return a.second.object < b.second.object;
        });
        std::vector<OutputPage> pages(size_t(m_lastPage + 1));
        for (size_t i = 0; i < pages.size(); ++i) {
            pages[i].size = m_page.size;
            pages[i].items = footer.items;
            if (!(startsReport && i == 0))
                pages[i].items.insert(pages[i].items.end(), header.items.begin(), header.items.end());
        }
        for (auto& [page, item] : m_placed)
            pages[size_t(page)].items.push_back(std::move(item));
        return pages;
    }

private:
    QString textOf(const ReportObject& object) const
    {
        const QString& source = object.copyOf.isEmpty() ? object.name : object.copyOf;
        return m_texts.value(source, object.text);
    }

    PlacedItem base(const ReportObject& object) const
    {
        PlacedItem item;
        item.object = &object;
        item.rect = object.rect;
        switch (object.type) {
        case ReportObject::Type::Memo: {
            QString text = textOf(object);
            if ((object.footer || object.laterPages) && object.copyOf.isEmpty() && !m_texts.contains(object.name)
                && hasPageFields(text)) {
                // Laid out with stand-ins of the widest numbers likely; the page's own come last.
                item.pageFieldText = text;
                text = withPageFields(text, 88, 88);
            }
            item.memo = layOutText(object, text);
            item.endLine = int(item.memo->lines.size());
            break;
        }
        case ReportObject::Type::Picture:
            item.picture = m_pictures.value(object.name);
            break;
        case ReportObject::Type::Shape:
            if (!object.name.isEmpty() && m_lengths.contains(object.name)
                && object.shapeKind == ReportObject::ShapeKind::Rectangle) {
                const double width = std::max(0.0, m_lengths.value(object.name) * object.unit);
                const double left = object.anchorRight ? object.rect.right() - width : object.rect.left();
                item.rect = QRectF(left, object.rect.top(), width, object.rect.height());
            }
            break;
        }
        return item;
    }

    // The objects at their template places, memos grown to hold their text.
    Band band(std::vector<const ReportObject*> objects) const
    {
        Band result;
        if (objects.empty())
            return result;
        std::stable_sort(objects.begin(), objects.end(), startsHigher);
        Moves moves;
        double templateBottom = objects.front()->rect.bottom();
        result.top = objects.front()->rect.top();
        result.bottom = result.top;
        for (const ReportObject* object : objects) {
            PlacedItem item = base(*object);
            item.rect.translate(0, shiftAt(moves, object->rect.top()));
            if (item.memo) {
                const double textHeight = item.memo->heightMm();
                item.rect.setHeight(std::max(object->rect.height(), textHeight + 2 * object->padding));
                item.textTop = item.rect.top() + textOffset(*object, item.rect.height(), textHeight);
            }
            moves.push_back({object->rect.top(), object->rect.bottom(), item.rect.bottom() - object->rect.bottom()});
            templateBottom = std::max(templateBottom, object->rect.bottom());
            result.bottom = std::max(result.bottom, item.rect.bottom());
            result.items.push_back(std::move(item));
        }
        result.growth = result.bottom - templateBottom;
        return result;
    }

    void place(int page, PlacedItem item)
    {
        m_lastPage = std::max(m_lastPage, page);
        m_placed.emplace_back(page, std::move(item));
    }

    void placeBody(const ReportObject& object, const Strip& strip)
    {
        PlacedItem item = base(object);
        double top = object.rect.top() + shiftAt(m_moves, object.rect.top());
        double bottom;
        if (item.memo && !item.memo->lines.empty())
            bottom = placeMemo(item, top, strip);
        else
            bottom = placeBlock(item, top, strip);
        m_moves.push_back({object.rect.top(), object.rect.bottom(), bottom - object.rect.bottom()});
    }

    // Pictures, shapes and empty memos move whole to the next page when they would cross its end;
    // an empty memo with no fill and no frame draws nothing and opens no page.
    double placeBlock(PlacedItem& item, double top, const Strip& strip)
    {
        const ReportObject& object = *item.object;
        const bool invisible = item.memo && !object.fill.isValid() && !object.frame.isValid();
        const double height = invisible ? 0.0 : object.rect.height();
        int page = strip.pageOf(top);
        if (top + height > strip.pageEnd(page) + kEpsilon && height <= strip.height() && top > strip.pageStart(page)) {
            ++page;
            top = strip.pageStart(page);
        }
        const double y = strip.onPage(top, page);
        item.rect.moveTop(y + (item.rect.top() - item.object->rect.top()));
        place(page, std::move(item));
        return top + height;
    }

    // A memo grows to hold its text and is split between lines where a page ends; a one-line
    // paragraph (a heading, say) goes to the next page with the paragraph it leads into.
    double placeMemo(PlacedItem& item, double top, const Strip& strip)
    {
        const ReportObject& object = *item.object;
        const MemoText& memo = *item.memo;
        const double offset = textOffset(object, object.rect.height(), memo.heightMm());
        std::vector<double> lineTops(memo.lines.size());
        const double textStart = top + offset;
        double push = 0;
        for (size_t i = 0; i < memo.lines.size(); ++i) {
            double lineTop = textStart + memo.lines[i].top / kPxPerMm + push;
            const double lineHeight = memo.lines[i].height / kPxPerMm;
            const int page = strip.pageOf(lineTop);
            if (lineTop + lineHeight > strip.pageEnd(page) + kEpsilon && lineTop > strip.pageStart(page) + kEpsilon) {
                // Lines kept with this one start the next page; those before them were placed
                // with the push that stands now.
                const size_t first = keptWithNext(memo, lineTops, i, strip.pageStart(page), strip.height());
                if (first < i) {
                    lineTop = lineTops[first];
                    i = first;
                }
                push += strip.pageEnd(page) - lineTop;
                lineTop = strip.pageEnd(page);
                if (i == 0) {
                    // Not even the first line fits: the whole memo starts on the next page.
                    top = lineTop - offset;
                }
            }
            lineTops[i] = lineTop;
        }
        const double textBottom = lineTops.back() + memo.lines.back().height / kPxPerMm;
        const double bottom = std::max(top + object.rect.height(), textBottom + object.padding);
        // One piece of the memo for each page its lines reach.
        size_t first = 0;
        while (first < lineTops.size()) {
            const int page = strip.pageOf(lineTops[first]);
            size_t end = first;
            while (end < lineTops.size() && strip.pageOf(lineTops[end]) == page)
                ++end;
            const bool isFirst = first == 0;
            const bool isLast = end == lineTops.size();
            const double boxTop = isFirst ? top : strip.pageStart(page);
            const double boxBottom = isLast ? bottom : strip.pageEnd(page);
            PlacedItem piece = item;
            piece.firstLine = int(first);
            piece.endLine = int(end);
            piece.rect.moveTop(strip.onPage(boxTop, page));
            piece.rect.setHeight(std::min(boxBottom, strip.pageEnd(page)) - boxTop);
            piece.textTop = strip.onPage(lineTops[first], page);
            place(page, std::move(piece));
            first = end;
        }
        return bottom;
    }

    const ReportPage& m_page;
    const QHash<QString, QString>& m_texts;
    const QHash<QString, QImage>& m_pictures;
    const QHash<QString, double>& m_lengths;
    Moves m_moves;
    std::vector<std::pair<int, PlacedItem>> m_placed;
    int m_lastPage = 0;
};

// Puts each page's number and the report's page count into the memos that ask for them.
void numberPages(std::vector<OutputPage>& pages)
{
    const int count = int(pages.size());
    for (int n = 0; n < count; ++n) {
        for (PlacedItem& item : pages[size_t(n)].items) {
            if (item.pageFieldText.isEmpty())
                continue;
            item.memo = layOutText(*item.object, withPageFields(item.pageFieldText, n + 1, count));
            item.firstLine = 0;
            item.endLine = int(item.memo->lines.size());
            item.textTop = item.rect.top() + textOffset(*item.object, item.rect.height(), item.memo->heightMm());
        }
    }
}

void paintFrame(QPainter& painter, const ReportObject& object, const QRectF& rect)
{
    if (object.fill.isValid())
        painter.fillRect(rect, object.fill);
    if (object.frame.isValid()) {
        painter.setPen(QPen(object.frame, object.frameWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
    }
}

// Where a placed memo's first shown line starts on the page, in millimetres, and the top of
// that line within the memo's layout; the painter and the list of lines place lines by these.
QPointF textOrigin(const PlacedItem& item)
{
    return {item.rect.left() + item.object->padding, item.textTop};
}

double firstShownTop(const PlacedItem& item)
{
    return item.memo->lines[size_t(item.firstLine)].top;
}

void paintMemo(QPainter& painter, const PlacedItem& item)
{
    const ReportObject& object = *item.object;
    paintFrame(painter, object, item.rect);
    if (item.firstLine >= item.endLine)
        return;
    const MemoText& memo = *item.memo;
    painter.save();
    painter.translate(textOrigin(item));
    painter.scale(1 / kPxPerMm, 1 / kPxPerMm);
    painter.setPen(object.colour);
    const double firstTop = firstShownTop(item);
    for (int i = item.firstLine; i < item.endLine; ++i) {
        const MemoText::Line& line = memo.lines[size_t(i)];
        memo.paragraphs[size_t(line.paragraph)]->lineAt(line.index).draw(&painter, QPointF(0, -firstTop));
    }
    painter.restore();
}

void paintPicture(QPainter& painter, const PlacedItem& item)
{
    paintFrame(painter, *item.object, item.rect);
    if (item.picture.isNull() || item.rect.isEmpty())
        return;
    QSizeF size = item.picture.size();
    size.scale(item.rect.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(item.rect.center());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, item.picture);
    painter.restore();
}

void paintShape(QPainter& painter, const PlacedItem& item)
{
    const ReportObject& object = *item.object;
    QPen pen(Qt::NoPen);
    if (object.colour.isValid()) {
        pen = QPen(object.colour, object.lineWidth);
        if (object.dashed)
            pen.setStyle(Qt::DashLine);
    }
    painter.setPen(pen);
    if (object.shapeKind == ReportObject::ShapeKind::Line) {
        painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
        return;
    }
    if (item.rect.width() <= 0 || item.rect.height() <= 0)
        return;
    painter.setBrush(object.fill.isValid() ? QBrush(object.fill) : QBrush(Qt::NoBrush));
    painter.drawRect(item.rect);
}

}  // namespace

ReportPages::ReportPages(std::shared_ptr<const ReportTemplate> reportTemplate, const QHash<QString, QString>& texts,
                         const QHash<QString, QImage>& pictures, const QHash<QString, double>& lengths)
{
    auto data = std::make_shared<Data>();
    data->reportTemplate = std::move(reportTemplate);
    for (const ReportPage& page : data->reportTemplate->pages) {
        std::vector<OutputPage> pages = PageLayout(page, texts, pictures, lengths).run(data->pages.empty());
        std::move(pages.begin(), pages.end(), std::back_inserter(data->pages));
    }
    numberPages(data->pages);
    d = std::move(data);
}

int ReportPages::count() const
{
    return int(d->pages.size());
}

QSizeF ReportPages::pageSize(int page) const
{
    return d->pages.at(size_t(page)).size;
}

QList<ReportPages::TextLine> ReportPages::textLines(int page) const
{
    QList<TextLine> result;
    for (const PlacedItem& item : d->pages.at(size_t(page)).items) {
        if (!item.memo || item.firstLine >= item.endLine)
            continue;
        const MemoText& memo = *item.memo;
        const QPointF origin = textOrigin(item);
        const double firstTop = firstShownTop(item);
        for (int i = item.firstLine; i < item.endLine; ++i) {
            const MemoText::Line& line = memo.lines[size_t(i)];
            TextLine t;
            t.memo = item.object->name;
            t.paragraph = line.paragraph;
            t.lineInParagraph = line.index;
            t.paragraphLines = memo.lineCount(line.paragraph);
            t.paragraphEmpty = memo.isEmpty(line.paragraph);
            t.text = memo.lineText(line);
            t.rect = QRectF(origin.x(), origin.y() + (line.top - firstTop) / kPxPerMm,
                            item.rect.width() - 2 * item.object->padding, line.height / kPxPerMm);
            result << t;
        }
    }
    return result;
}

void ReportPages::paintPage(QPainter& painter, int page) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PlacedItem& item : d->pages.at(size_t(page)).items) {
        switch (item.object->type) {
        case ReportObject::Type::Memo:
            paintMemo(painter, item);
            break;
        case ReportObject::Type::Picture:
            paintPicture(painter, item);
            break;
        case ReportObject::Type::Shape:
            paintShape(painter, item);
            break;
        }
    }
    painter.restore();
}

Status ReportPages::paint(QPagedPaintDevice& device, int first, int last) const
{
    if (count() == 0)
        return Status::failure(ReportTexts::kNoPages);
    if (last < 0 || last >= count())
        last = count() - 1;
    first = std::clamp(first, 0, last);
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    device.setPageSize(QPageSize(pageSize(first), QPageSize::Millimeter));
    QPainter painter;
    if (!painter.begin(&device))
        return Status::failure(ReportTexts::kPainterFailed);
    for (int page = first; page <= last; ++page) {
        if (page > first) {
            if (pageSize(page) != pageSize(page - 1))
                device.setPageSize(QPageSize(pageSize(page), QPageSize::Millimeter));
            if (!device.newPage()) {
                painter.end();
                return Status::failure(ReportTexts::kPainterFailed);
            }
        }
        painter.save();
        painter.scale(device.logicalDpiX() / 25.4, device.logicalDpiY() / 25.4);
        paintPage(painter, page);
        painter.restore();
    }
    if (!painter.end())
        return Status::failure(ReportTexts::kPainterFailed);
    return Status::success();
}

Status ReportPages::writePdf(const QString& path, const QString& title) const
{
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&bytes);
        writer.setResolution(int(kLayoutDpi));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("TORV"));
        const Status painted = paint(writer);
        if (!painted.ok())
            return Status::failure(ReportTexts::pdfFailed(path, painted.error()));
    }
    const Status written = WholeFile::write(path, bytes.data());
    if (!written.ok())
        return Status::failure(ReportTexts::pdfFailed(path, written.error()));
    return Status::success();
}
