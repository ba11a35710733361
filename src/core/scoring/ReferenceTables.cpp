/*
 * Builds the empty norm-table layouts, stores and looks up norm values by column and Kham, names
 * the tables and facet codes, and checks that loaded data can serve every run. A NormTable keeps
 * its values row-major in one flat vector, with a presence vector of the same size that set grows
 * alongside it, so find can tell an absent value from a stored one. check looks at the base-rate
 * tables, then the facet tables, then the facet texts, scale texts and ranking rows, and returns
 * the first problem it meets.
 */
#include "ReferenceTables.h"

#include "Isolate.h"
#include "NumberText.h"
#include "ScaleKey.h"
#include "ScoreCells.h"
#include "ScoringTexts.h"
#include "StrictNumber.h"

// A table made this way exists and has every column; the loader can clear either afterwards with
// setExists or setHasColumn.
NormTable::NormTable(QString name, QStringList columns)
    : m_name(std::move(name)),
      m_exists(true),
      m_columns(std::move(columns)),
      m_hasColumn(static_cast<std::size_t>(m_columns.size()), true)
{
}

NormTable NormTable::baseRateLayout(const QString& name)
{
    QStringList columns;
    for (int row = 0; row < ScoreCells::kScaleCount; ++row)
        columns << ScoreCells::normColumn(row);
    // Put after the 27 scale columns, these land at indexes 27, 28 and 29, the values of kYColumn,
    // kZColumn and kBrxColumn.
    columns << QStringLiteral("Y") << QStringLiteral("Z") << QStringLiteral("BRX");
    return NormTable(name, columns);
}

NormTable NormTable::facetLayout(const QString& name)
{
    QStringList columns;
    for (int i = 0; i < ReferenceTables::kFacetCount; ++i)
        columns << ReferenceTables::facetCode(i);
    return NormTable(name, columns);
}

int NormTable::columnIndex(const QString& name) const
{
    return static_cast<int>(m_columns.indexOf(name));
}

const NormValue* NormTable::find(int column, int kham) const
{
    // A column marked missing, or a column or Kham out of range, answers nullptr just like an
    // absent value.
    if (column < 0 || column >= columnCount() || !m_hasColumn[column] || kham < 0 || kham >= m_rows)
        return nullptr;
    // With 36 columns, Kham 2 and column 5 sit at 2 * 36 + 5 = 77.
    const std::size_t at = static_cast<std::size_t>(kham) * m_columns.size() + column;
    return m_present[at] ? &m_values[at] : nullptr;
}

void NormTable::set(int column, int kham, const QString& text)
{
    if (column < 0 || column >= columnCount() || kham < 0)
        return;
    // New places start as not present, so rows skipped between the old end and kham stay absent.
    if (kham >= m_rows) {
        m_rows = kham + 1;
        m_values.resize(static_cast<std::size_t>(m_rows) * m_columns.size());
        m_present.resize(m_values.size(), false);
    }
    const std::size_t at = static_cast<std::size_t>(kham) * m_columns.size() + column;
    // An empty text hides any value stored earlier at the same place.
    if (text.isEmpty()) {
        m_present[at] = false;
        return;
    }
    m_values[at] = NormValue{text, NumberText::value(text), StrictNumber::isNumber(text)};
    m_present[at] = true;
}

QString ReferenceTables::baseRateTableName(NormGroup group)
{
    static const char* const names[] = {"Pesar13", "Pesar16", "Dokhtar13", "Dokhtar16"};
    // Indexed by the enum's order, so the names follow Boys13, Boys16, Girls13, Girls16.
    return QString::fromLatin1(names[static_cast<int>(group)]);
}

QString ReferenceTables::facetTableName(NormGroup group)
{
    static const char* const names[] = {"TVBOY13", "TVBOY16", "TVGIRL13", "TVGIRL16"};
    return QString::fromLatin1(names[static_cast<int>(group)]);
}

QString ReferenceTables::facetCode(int position)
{
    // Three facets per scale: position 4 gives scale code 4 / 3 = 1 and facet 4 % 3 + 1 = 2.
    return QStringLiteral("%1-%2").arg(QString::fromLatin1(ScoreCells::kScaleCodes[position / 3])).arg(position % 3 + 1);
}

QString ReferenceTables::scaleTextCode(int row)
{
    return QString::fromLatin1(ScoreCells::kScaleCodes[row]).toLower();
}

QString ReferenceTables::rankingTableName(int group)
{
    return QStringLiteral("Sort%1").arg(group + 1);
}

int ReferenceTables::rankingRowCount(int group)
{
    // Only groups 0 to 2 have a count.
    static const int counts[] = {12, 8, 7};
    return counts[group];
}

ReferenceTables ReferenceTables::emptyLayout()
{
    ReferenceTables tables;
    for (int g = 0; g < kNormGroupCount; ++g) {
        tables.baseRates[g] = NormTable::baseRateLayout(baseRateTableName(static_cast<NormGroup>(g)));
        tables.facets[g] = NormTable::facetLayout(facetTableName(static_cast<NormGroup>(g)));
    }
    return tables;
}

namespace {

// The first missing or non-numeric value for Kham 0..lastKham of a column.
QString checkColumn(const NormTable& table, int column, int lastKham)
{
    using namespace ScoringTexts;
    if (!table.hasColumn(column))
        return kNormNoColumn.arg(table.name(), table.columnName(column));
    // Every Kham from 0 up to and including lastKham must be present and numeric; the first that
    // is not is reported.
    for (int kham = 0; kham <= lastKham; ++kham) {
        const NormValue* v = table.find(column, kham);
        if (!v)
            return kNormNoRow.arg(table.name(), table.columnName(column)).arg(kham);
        if (!v->numeric)
            return kNormNotNumber.arg(table.name(), table.columnName(column))
                .arg(kham)
                .arg(Isolate::firstStrong(v->text));
    }
    return {};
}

QString checkTable(const NormTable& table, const std::vector<int>& lastKham)
{
    if (!table.exists())
        return ScoringTexts::kNormNoTable.arg(table.name());
    for (int c = 0; c < table.columnCount(); ++c) {
        // lastKham holds one entry per column: 30 for a base-rate table, 36 for a facet table.
        const QString problem = checkColumn(table, c, lastKham[c]);
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

}  // namespace

QString ReferenceTables::check() const
{
    std::vector<int> baseLast;
    // For each column, the highest raw score the key can give: scale cells, then Y and Z, then
    // band 38 for BRX.
    for (int row = 0; row < ScoreCells::kScaleCount; ++row)
        baseLast.push_back(ScaleKey::highestRaw(ScoreCells::raw(row)));
    baseLast.push_back(ScaleKey::highestRaw(ScoreCells::kYRaw));
    baseLast.push_back(ScaleKey::highestRaw(ScoreCells::kZRaw));
    baseLast.push_back(kBrxBands - 1);
    const std::vector<int> facetLast(kFacetCount, kFacetRawRows - 1);
    for (const NormTable& table : baseRates) {
        const QString problem = checkTable(table, baseLast);
        if (!problem.isEmpty())
            return problem;
    }
    for (const NormTable& table : facets) {
        const QString problem = checkTable(table, facetLast);
        if (!problem.isEmpty())
            return problem;
    }
    for (int i = 0; i < kFacetCount; ++i) {
        if (!hasFacetText[i])
            return ScoringTexts::kNoFacetText.arg(i + 1);
    }
    for (int row = 0; row < ScoreCells::kScaleCount; ++row) {
        if (!hasScaleText[row])
            return ScoringTexts::kNoScaleText.arg(scaleTextCode(row));
    }
    for (int g = 0; g < 3; ++g) {
        // Fewer rows than required fail; extra rows are accepted.
        if (static_cast<int>(rankings[g].size()) < rankingRowCount(g))
            return ScoringTexts::kFewRankingRows.arg(rankingTableName(g)).arg(rankingRowCount(g));
    }
    return {};
}
