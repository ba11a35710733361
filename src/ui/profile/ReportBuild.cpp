/*
 * Builds the profile and facet reports from templates in the program folder. Each build loads a
 * fresh Report and fills it through steps chained by inOrder: pictures, the logo, named memos and,
 * for the facet report, 36 rows of base rate, bar length and raw score. The first step that fails
 * ends the build, and only its Status comes back; otherwise the filled Report is returned.
 * rawMemoName, baseRateMemoName and barShapeName give the row object names, and kFacetCodes gives
 * each row the code used to work out its bar length.
 */
#include "ReportBuild.h"

#include "FacetBar.h"
#include "LogoFile.h"

#include <QDir>

namespace ReportBuild {

namespace {

// Indexed by row - 1, in the same order as the raw and base rate arrays of FacetReportValues.
const std::array<QString, 36> kFacetCodes = {
    QStringLiteral("1-1"),  QStringLiteral("1-2"),  QStringLiteral("1-3"),  QStringLiteral("2A-1"),
    QStringLiteral("2A-2"), QStringLiteral("2A-3"), QStringLiteral("2B-1"), QStringLiteral("2B-2"),
    QStringLiteral("2B-3"), QStringLiteral("3-1"),  QStringLiteral("3-2"),  QStringLiteral("3-3"),
    QStringLiteral("4-1"),  QStringLiteral("4-2"),  QStringLiteral("4-3"),  QStringLiteral("5-1"),
    QStringLiteral("5-2"),  QStringLiteral("5-3"),  QStringLiteral("6A-1"), QStringLiteral("6A-2"),
    QStringLiteral("6A-3"), QStringLiteral("6B-1"), QStringLiteral("6B-2"), QStringLiteral("6B-3"),
    QStringLiteral("7-1"),  QStringLiteral("7-2"),  QStringLiteral("7-3"),  QStringLiteral("8A-1"),
    QStringLiteral("8A-2"), QStringLiteral("8A-3"), QStringLiteral("8B-1"), QStringLiteral("8B-2"),
    QStringLiteral("8B-3"), QStringLiteral("9-1"),  QStringLiteral("9-2"),  QStringLiteral("9-3"),
};

QString memo(int number)
{
    return QStringLiteral("Memo%1").arg(number);
}

// The logo only when the switch is on; an unreadable file leaves the template's picture.
// The template must hold the logo's place either way.
Status fillLogo(Report& report, const ReportValues& values)
{
    const QString name = QStringLiteral("Picture2");
    // Checked before the switch, so a template without a Picture2 picture fails the build even
    // when no logo is printed.
    Status found = report.expect(name, ReportObject::Type::Picture);
    if (!found.ok() || !values.printLogo)
        return found;
    const QImage logo = LogoFile::readPicture(values.logoPath);
    if (logo.isNull())
        return Status::success();
    return report.setPicture(name, logo);
}

// Runs the steps in order and stops at the first failure.
template <class... Steps>
Status inOrder(Steps&&... steps)
{
    Status status = Status::success();
    ((status.ok() ? (void)(status = steps()) : (void)0), ...);
    return status;
}

Status fillMemos(Report& report, std::initializer_list<std::pair<const char*, const QString*>> memos)
{
    // Stops at the first memo that cannot be set; the memos after it keep whatever the template
    // has.
    for (const auto& [name, text] : memos) {
        Status set = report.setMemoText(QLatin1String(name), *text);
        if (!set.ok())
            return set;
    }
    return Status::success();
}

Status fillFacetRows(Report& report, const FacetReportValues& facets)
{
    for (int row = 1; row <= 36; ++row) {
        const QString& baseRate = facets.baseRate[size_t(row - 1)];
        Status set = report.setMemoText(baseRateMemoName(row), baseRate);
        if (!set.ok())
            return set;
        // A base rate that no bar length can be worked out from stops the build at that row,
        // before its bar and before every later row.
        const auto length = FacetBar::length(baseRate, kFacetCodes[size_t(row - 1)]);
        if (!length.ok())
            return length.status();
        set = report.setShapeLength(barShapeName(row), length.value());
        if (!set.ok())
            return set;
    }
    // Raw scores go in a second pass, after all 36 base rates and bars.
    for (int row = 1; row <= 36; ++row) {
        Status set = report.setMemoText(rawMemoName(row), QString::number(facets.raw[size_t(row - 1)]));
        if (!set.ok())
            return set;
    }
    return Status::success();
}

}  // namespace

QString rawMemoName(int row)
{
    // Row 20 is the exception and the other rows skip over it: row 1 gives Memo157, row 19
    // Memo175, row 21 Memo176 and row 36 Memo191.
    if (row == 20)
        return memo(71);
    return memo(row < 20 ? 156 + row : 155 + row);
}

QString baseRateMemoName(int row)
{
    // Row 1 gives Memo201 and row 36 gives Memo236.
    return memo(200 + row);
}

QString barShapeName(int row)
{
    // Row 1 gives Shape41; every other row is 84 + row, so row 2 gives Shape86 and row 36 gives
    // Shape120.
    return QStringLiteral("Shape%1").arg(row == 1 ? 41 : 84 + row);
}

Result<Report> profileReport(const QString& programDir, const ReportValues& values)
{
    auto loaded = Report::load(QDir(programDir).filePath(kProfileTemplate));
    if (!loaded.ok())
        return loaded.status();
    Report& report = loaded.value();
    const Status filled = inOrder([&] { return report.setPicture(QStringLiteral("Picture1"), values.profilePicture); },
                                  [&] { return fillLogo(report, values); },
                                  [&] {
                                      return fillMemos(report, {{"Memo2", &values.clinicName},
                                                                {"Memo3", &values.identityLine},
                                                                {"Memo4", &values.interpretation},
                                                                {"Memo5", &values.contactBlock},
                                                                {"Memo6", &values.address}});
                                  });
    if (!filled.ok())
        return filled;
    // report refers into loaded, so returning loaded hands back the filled template.
    return loaded;
}

Result<Report> facetReport(const QString& programDir, const ReportValues& values, const FacetReportValues& facets)
{
    auto loaded = Report::load(QDir(programDir).filePath(kFacetTemplate));
    if (!loaded.ok())
        return loaded.status();
    Report& report = loaded.value();
    // There is no Picture1 step: the facet report carries no capture of the window.
    const Status filled = inOrder([&] { return fillLogo(report, values); },
                                  [&] {
                                      // The contact block and the address each fill two memos:
                                      // Memo53 and Memo98, and Memo54 and Memo99.
                                      return fillMemos(report, {{"Memo2", &values.clinicName},
                                                                {"Memo3", &values.identityLine},
                                                                {"Memo22", &facets.facetText},
                                                                {"Memo24", &facets.noteworthyText},
                                                                {"Memo53", &values.contactBlock},
                                                                {"Memo98", &values.contactBlock},
                                                                {"Memo54", &values.address},
                                                                {"Memo99", &values.address}});
                                  },
                                  [&] { return fillFacetRows(report, facets); });
    if (!filled.ok())
        return filled;
    return loaded;
}

}  // namespace ReportBuild
