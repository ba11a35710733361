#pragma once

#include <QString>

// Every text a scoring run shows or writes, kept together so each can be checked at a glance.
// The spelling (Arabic yeh and kaf, doubled blanks, line breaks) is the program's own.
namespace ScoringTexts {

inline const QString kCrLf = QStringLiteral("\r\n");

// Sex texts as the register stores them.
inline const QString kBoy = QStringLiteral("پسر");
inline const QString kGirl = QStringLiteral("دختر");

// Verdicts.
inline const QString kProfileInvalid = QStringLiteral("پروفايل معتبر نمي باشد");
inline const QString kReliabilityDoubtful = QStringLiteral("پايايي قابل ترديد است");
inline const QString kProfileValid = QStringLiteral("پروفايل معتبر مي باشد");

// Title of the self-closing notices.
inline const QString kNoticeTitle = QStringLiteral("پيام");

inline const QString kAgeStopped = QStringLiteral("نمره گذاري به دليل سن آزمودني متوقف شد") + kCrLf + kCrLf;
// A sex other than boy or girl has no norm table; the run stops as it does for the age.
inline const QString kSexStopped = QStringLiteral("نمره گذاري به دليل نامشخص بودن جنسيت آزمودني متوقف شد") + kCrLf + kCrLf;
inline const QString kNormStopped = QStringLiteral("نمره گذاري به دليل نقص جدول نرم متوقف شد");
// The facet step stops on a missing or unreadable value; the scale results of the run stay.
inline const QString kFacetStopped = QStringLiteral("محاسبه ابعاد به دليل نقص جدول متوقف شد");

inline const QString kNoReliability = QStringLiteral("پايايي ندارد") + kCrLf + kCrLf;
inline const QString kDoubtfulReliability = QStringLiteral("پايايي قابل ترديد است") + kCrLf + kCrLf;
inline const QString kRawXBelow = QStringLiteral("نمره خام") + QStringLiteral(" X ")
    + QStringLiteral("كمتر از محدوده مشخص شده مي باشد") + kCrLf
    + QStringLiteral("به همين دليل نمره گذاري بايد متوقف شود") + kCrLf;
inline const QString kRawXAbove = QStringLiteral("نمره خام") + QStringLiteral(" X ")
    + QStringLiteral("بيشتر از محدوده مشخص شده مي باشد") + kCrLf
    + QStringLiteral("به همين دليل نمره گذاري بايد متوقف شود ") + kCrLf;

// Unanswered items: the notice follows the full name and a blank; the warning ends with the list.
inline const QString kUnansweredNotice = QStringLiteral(" به سوالات زير پاسخ نداده است");
inline const QString kUnansweredLimit = QStringLiteral("به دليل تعداد سوالات بدون پاسخ، پروفايل معتبر نمي باشد");
inline const QString kSuccess = QStringLiteral("كليدگذاري و محاسبات با موفقيت انجام گرفت");

// Pieces of the identity line.
inline const QString kIdName = QStringLiteral("نام و نام خانوادگي: ");
inline const QString kIdSeparator = QStringLiteral(" - ");
inline const QString kIdAge = QStringLiteral("سن:");
inline const QString kIdSex = QStringLiteral("جنسيت:");
inline const QString kIdUnanswered = QStringLiteral("تعداد سوالات بدون پاسخ:");

// Norm problems, filled with table, column and key.
inline const QString kNormNoTable = QStringLiteral("جدول %1 در پايگاه مرجع نيست");
inline const QString kNormNoColumn = QStringLiteral("جدول %1 ستون %2 را ندارد");
inline const QString kNormNoRow = QStringLiteral("جدول %1 در ستون %2 براي Kham=%3 مقداري ندارد");
inline const QString kNormNotNumber = QStringLiteral("جدول %1 در ستون %2 براي Kham=%3 عدد ندارد: «%4»");
inline const QString kNoFacetText = QStringLiteral("جدول TafTavr براي ID=%1 متني ندارد");
inline const QString kNoItemText = QStringLiteral("جدول QUS براي ID=%1 متني ندارد");
inline const QString kNoScaleText = QStringLiteral("جدول Themf براي Code=%1 متني ندارد");
inline const QString kFewRankingRows = QStringLiteral("جدول %1 كمتر از %2 رديف دارد");

}  // namespace ScoringTexts
