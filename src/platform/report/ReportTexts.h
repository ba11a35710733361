/*
 * Inline functions and constants supply the report layer's messages and the preview window's
 * labels. The functions fill numbered placeholders with QString::arg, passing a template's file
 * name and any path through Isolate::leftToRight and a library's or check's detail through
 * Isolate::firstStrong first. No state is kept: each call builds a new string, and each constant
 * is an inline variable, so one definition is shared by every file that includes this header.
 */
#pragma once

#include "Isolate.h"

#include <QDir>
#include <QString>

// The Persian texts of the report layer and its preview window, kept together. A template's
// file name and a path read left to right inside them; what a library or the template's
// checks said about it reads in its own direction.
namespace ReportTexts {

inline QString templateMissing(const QString& fileName, const QString& path)
{
    // The path is turned into native separators before it is isolated, so the message shows it as
    // the system writes it; %1 is the file name and %2 the path on the next line.
    return QStringLiteral("قالب گزارش «%1» پيدا نشد:\n%2")
        .arg(Isolate::leftToRight(fileName), Isolate::leftToRight(QDir::toNativeSeparators(path)));
}
inline QString templateUnreadable(const QString& fileName, const QString& detail)
{
    return QStringLiteral("قالب گزارش «%1» خوانده نشد: %2")
        .arg(Isolate::leftToRight(fileName), Isolate::firstStrong(detail));
}
inline QString templateInvalid(const QString& fileName, const QString& detail)
{
    return QStringLiteral("قالب گزارش «%1» معتبر نيست: %2")
        .arg(Isolate::leftToRight(fileName), Isolate::firstStrong(detail));
}
inline QString objectMissing(const QString& fileName, const QString& name)
{
    // The object's name is inserted as it stands, with no isolate around it, unlike the file name.
    return QStringLiteral("قالب گزارش «%1» شيئي به نام «%2» ندارد.").arg(Isolate::leftToRight(fileName), name);
}
inline QString objectOfOtherKind(const QString& fileName, const QString& name, const QString& kind)
{
    // Placeholders are matched by number, not by their place in the text: %2 comes first in the
    // sentence but still takes name, the second argument, while %1 takes the file name and %3 the
    // kind.
    return QStringLiteral("شيء «%2» در قالب گزارش «%1» %3 نيست.").arg(Isolate::leftToRight(fileName), name, kind);
}
// Names for the three object types, in a form that can be passed as objectOfOtherKind's kind.
inline const QString kMemo = QStringLiteral("متن");
inline const QString kPicture = QStringLiteral("تصوير");
inline const QString kShape = QStringLiteral("شكل");
inline QString lengthInvalid(const QString& name)
{
    return QStringLiteral("طول شكل «%1» عدد معتبري نيست.").arg(name);
}
// Only the path is isolated here; detail is inserted as it stands, on a line of its own below the
// path.
inline QString pdfFailed(const QString& path, const QString& detail)
{
    return QStringLiteral("فايل PDF نوشته نشد:\n%1\n%2")
        .arg(Isolate::leftToRight(QDir::toNativeSeparators(path)), detail);
}
inline const QString kNoPages = QStringLiteral("گزارش صفحه اي ندارد.");
inline const QString kPainterFailed = QStringLiteral("شروع چاپ ممكن نشد.");
inline QString printFailed(const QString& detail)
{
    return QStringLiteral("چاپ گزارش با مشكل مواجه شد:\n%1").arg(detail);
}

// The preview window.
inline const QString kPreviewTitle = QStringLiteral("پيش نمايش گزارش");
inline const QString kPrint = QStringLiteral("چاپ");
inline const QString kSavePdf = QStringLiteral("ذخيره PDF");
inline const QString kZoomIn = QStringLiteral("بزرگ نمايي");
inline const QString kZoomOut = QStringLiteral("كوچك نمايي");
inline const QString kPageWidth = QStringLiteral("عرض صفحه");
inline const QString kWholePage = QStringLiteral("تمام صفحه");
inline const QString kFirstPage = QStringLiteral("صفحه اول");
inline const QString kPreviousPage = QStringLiteral("صفحه قبل");
inline const QString kNextPage = QStringLiteral("صفحه بعد");
inline const QString kLastPage = QStringLiteral("صفحه آخر");
inline const QString kPage = QStringLiteral("صفحه");
// A plain %1 makes arg write the count in ASCII digits, not localised ones, so ofPages(12) puts
// "12" after the word.
inline QString ofPages(int count)
{
    return QStringLiteral("از %1").arg(count);
}
inline const QString kClose = QStringLiteral("بستن");
inline const QString kSavePdfTitle = QStringLiteral("ذخيره گزارش به صورت PDF");
inline const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");

}  // namespace ReportTexts
