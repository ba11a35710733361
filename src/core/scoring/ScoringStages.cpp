/*
 * Implements the scoring stages that Scorer calls in a fixed order: raw X, the initial base-rate
 * lookup, the X correction and its clamp, the AD, DD and DC corrections, and the final base rates.
 * Each stage reads cells that earlier stages wrote: DD adds to the after-X cells, and DC adds to
 * the after-DD cells. InitialBRTable indexes a norm table's numeric values once, so a run only
 * points cells at lasting texts. When that fast path misses, the slower lookup runs to describe
 * what is missing.
 */
#include "ScoringStages.h"

#include "BaseRateRules.h"
#include "Isolate.h"
#include "LastingText.h"
#include "ReferenceTables.h"
#include "ScoreSheet.h"
#include "ScoringTexts.h"

#include <algorithm>

using namespace ScoreCells;

namespace ScoringStages {

namespace {

// Collects rows S1 to S8B, eleven values, from whichever column function is passed in, such as raw
// or initialBR.
BaseRateRules::XScales xScales(const ScoreSheet& sheet, int (*column)(int))
{
    BaseRateRules::XScales values{};
    for (int row = S1; row <= S8B; ++row)
        values[row] = sheet.value(column(row));
    return values;
}

// Holds a written cell within [low, high]; a cell already within keeps its text.
void clampCell(ScoreSheet& sheet, int cell, double low, double high)
{
    const double v = sheet.value(cell);
    if (v < low)
        sheet.setNumber(cell, low);
    else if (v > high)
        sheet.setNumber(cell, high);
}

// On success the norm text is copied together with its parsed value. On failure the most basic
// cause is reported first: no table, then no column, then no row, then a value that is not
// numeric. With a null problem it only returns false.
bool lookup(const NormTable& table, int column, int kham, ScoreSheet& sheet, int target, QString* problem)
{
    const NormValue* v = table.find(column, kham);
    if (v && v->numeric) {
        sheet.setText(target, v->text, v->value);
        return true;
    }
    if (problem) {
        if (!table.exists())
            *problem = ScoringTexts::kNormNoTable.arg(table.name());
        else if (!table.hasColumn(column))
            *problem = ScoringTexts::kNormNoColumn.arg(table.name(), table.columnName(column));
        else if (!v)
            *problem = ScoringTexts::kNormNoRow.arg(table.name(), table.columnName(column)).arg(kham);
        else
            *problem = ScoringTexts::kNormNotNumber.arg(table.name(), table.columnName(column))
                           .arg(kham)
                           .arg(Isolate::firstStrong(v->text));
    }
    return false;
}

// kDCScales is a subset of kDDScales, so every DC scale already has an after-DD cell to add to.
// The AD scales overlap neither list.
constexpr int kDDScales[] = {SA, SB, SC, SD, SE, SF, SG, SH, SAA, SEE, SFF, SGG};
constexpr int kDCScales[] = {SA, SB, SG, SEE, SFF, SGG};
constexpr int kADScales[] = {S2A, S2B, S8B, S9};

}  // namespace

// Builds one vector per column with one slot per table row, and a negative row count gives an
// empty vector. Slots whose value is missing or not numeric keep a null text, and lookup treats
// that as a miss.
InitialBRTable::InitialBRTable(const NormTable& table) : m_table(&table)
{
    for (int column = 0; column < kColumns; ++column) {
        std::vector<Entry>& entries = m_columns[column];
        entries.resize(static_cast<std::size_t>(std::max(table.rowCount(), 0)));
        for (int kham = 0; kham < table.rowCount(); ++kham) {
            const NormValue* v = table.find(column, kham);
            if (v && v->numeric)
                entries[kham] = {LastingText::keep(v->text), v->value};
        }
    }
}

// Slots are addressed by raw score. A raw score outside the vector, or a null slot, is a miss, and
// the && chain stops at the first miss. The full lookupInitialBR then rewrites the cells in the
// same order and reports the problem as the slow path would.
bool InitialBRTable::lookup(ScoreSheet& sheet, QString* problem) const
{
    const auto put = [&](int column, int kham, int target) {
        const std::vector<Entry>& entries = m_columns[column];
        if (kham < 0 || kham >= static_cast<int>(entries.size()) || !entries[kham].text)
            return false;
        sheet.setLasting(target, entries[kham].text, entries[kham].value);
        return true;
    };
    bool found = true;
    for (int row = 0; row < kScaleCount && found; ++row)
        found = put(row, static_cast<int>(sheet.value(raw(row))), initialBR(row));
    found = found && put(NormTable::kYColumn, static_cast<int>(sheet.value(kYRaw)), kYInitial)
        && put(NormTable::kZColumn, static_cast<int>(sheet.value(kZRaw)), kZInitial)
        && put(NormTable::kBrxColumn, BaseRateRules::xBand(sheet.value(kRawX)), kBaseRateX);
    // The table itself says what it lacks, in the same words and at the same place.
    return found || lookupInitialBR(*m_table, sheet, problem);
}

void computeRawX(ScoreSheet& sheet)
{
    sheet.setNumber(kRawX, BaseRateRules::rawX(xScales(sheet, raw)));
}

// The order is the scales, then Y, then Z, then the X band. The first failure returns at once, so
// the problem names the earliest missing value.
bool lookupInitialBR(const NormTable& table, ScoreSheet& sheet, QString* problem)
{
    // Raw scores are whole numbers from the key, so a raw cell's value is its row.
    for (int row = 0; row < kScaleCount; ++row) {
        if (!lookup(table, row, static_cast<int>(sheet.value(raw(row))), sheet, initialBR(row), problem))
            return false;
    }
    if (!lookup(table, NormTable::kYColumn, static_cast<int>(sheet.value(kYRaw)), sheet, kYInitial, problem))
        return false;
    if (!lookup(table, NormTable::kZColumn, static_cast<int>(sheet.value(kZRaw)), sheet, kZInitial, problem))
        return false;
    return lookup(table, NormTable::kBrxColumn, BaseRateRules::xBand(sheet.value(kRawX)), sheet, kBaseRateX, problem);
}

// The correction is read back from its cell, so the value used is the value of the written text.
// With an initial BR of 60 and a correction of 4, after-X is 64 for rows 1 to 9. Rows A to GG are
// copied unchanged, text included.
void applyXCorrection(ScoreSheet& sheet)
{
    sheet.setNumber(kXCorrection, BaseRateRules::xCorrection(sheet.value(kRawX)));
    const double correction = sheet.value(kXCorrection);
    for (int row = S1; row <= S9; ++row)
        sheet.setNumber(afterX(row), sheet.value(initialBR(row)) + correction);
    for (int row = SA; row <= SGG; ++row)
        sheet.copy(initialBR(row), afterX(row));
}

// A value of 120 becomes 115 and -3 becomes 1, while a value already in range keeps its norm text.
void clampAfterX(ScoreSheet& sheet)
{
    for (int row = 0; row < kScaleCount; ++row)
        clampCell(sheet, afterX(row), 1, 115);
}

// The excess sum comes from the initial base rates of EE and FF. The correction is subtracted from
// after-X for 2A, 2B, 8B and 9, and unlike the other stages the lower clamp here is 0.
void applyADCorrection(ScoreSheet& sheet)
{
    sheet.setNumber(kADExcessSum, BaseRateRules::adExcessSum(sheet.value(initialBR(SEE)), sheet.value(initialBR(SFF))));
    sheet.setNumber(kADCorrection, BaseRateRules::adCorrection(sheet.value(kADExcessSum)));
    const double correction = sheet.value(kADCorrection);
    for (int row : kADScales)
        sheet.setNumber(afterAD(row), sheet.value(afterX(row)) - correction);
    for (int row : kADScales)
        clampCell(sheet, afterAD(row), 0, 115);
}

// The correction depends on initial Y minus initial Z and is added to after-X, not to after-AD.
// That is safe to combine because the DD and AD scales do not overlap.
void applyDDCorrection(ScoreSheet& sheet)
{
    sheet.setNumber(kDDCorrection, BaseRateRules::ddCorrection(sheet.value(kYInitial) - sheet.value(kZInitial)));
    const double correction = sheet.value(kDDCorrection);
    for (int row : kDDScales)
        sheet.setNumber(afterDD(row), sheet.value(afterX(row)) + correction);
    for (int row : kDDScales)
        clampCell(sheet, afterDD(row), 1, 115);
}

// The correction is taken from the initial base rates of scales 1 to 8B and is added to the
// after-DD cells.
void applyDCCorrection(ScoreSheet& sheet)
{
    sheet.setNumber(kDCCorrection, BaseRateRules::dcCorrection(xScales(sheet, initialBR)));
    const double correction = sheet.value(kDCCorrection);
    for (int row : kDCScales)
        sheet.setNumber(afterDC(row), sheet.value(afterDD(row)) + correction);
    for (int row : kDCScales)
        clampCell(sheet, afterDC(row), 1, 115);
}

// Each row starts from after-X and is overridden by the AD, DD and DC lists in turn, so the last
// applicable stage wins. SA takes after-DC, S2A takes after-AD, SAA takes after-DD, and S1 keeps
// after-X. Y and Z carry their initial values through to their final cells.
void assembleFinalBR(ScoreSheet& sheet)
{
    // Each scale's last correction, once for all runs.
    static const std::array<int, kScaleCount> sources = [] {
        std::array<int, kScaleCount> from{};
        for (int row = 0; row < kScaleCount; ++row) {
            from[row] = afterX(row);
            for (int r : kADScales)
                from[row] = r == row ? afterAD(row) : from[row];
            for (int r : kDDScales)
                from[row] = r == row ? afterDD(row) : from[row];
            for (int r : kDCScales)
                from[row] = r == row ? afterDC(row) : from[row];
        }
        return from;
    }();
    sheet.copy(kYInitial, kYFinal);
    sheet.copy(kZInitial, kZFinal);
    for (int row = 0; row < kScaleCount; ++row)
        sheet.copy(sources[row], finalBR(row));
}

}  // namespace ScoringStages
