#pragma once

#include "ScaleKey.h"

#include <QString>

#include <array>
#include <vector>

class NormTable;
class ScoreSheet;

// The seven stages of a scoring run as steps on one score sheet, in the order a run calls
// them. Each reads and writes only the cells its step owns; a run (Scorer) chains them and
// adds the checks and messages.
namespace ScoringStages {

// Stage 1: after the key (ScaleKey::computeRawScores, all 30 raw-score cells), raw X into
// cell 268.
void computeRawX(ScoreSheet& sheet);

// Stage 2: the initial base rates of the 27 scales, Y and Z, and the BR of X from the row
// of X's band. Each value is copied as the table holds it. A missing or non-numeric value
// stops the stage: the result is false and problem says which table, column and row.
bool lookupInitialBR(const NormTable& table, ScoreSheet& sheet, QString* problem);

// The same stage on a table read once: each value's number converted when the table is
// prepared, its text kept exactly as stored, so a run only points at it. The table must
// outlive this and stay as it is.
class InitialBRTable {
public:
    explicit InitialBRTable(const NormTable& table);
    bool lookup(ScoreSheet& sheet, QString* problem) const;

private:
    struct Entry {
        const QString* text = nullptr;  // none when absent or no number
        double value = 0.0;
    };
    static constexpr int kColumns = 30;  // the 27 scales, Y, Z and BRX
    const NormTable* m_table;
    std::array<std::vector<Entry>, kColumns> m_columns;
};

// Stage 3: the X correction of scales 1 to 9 (A to GG copied), then every after-X cell
// held within 1 to 115.
void applyXCorrection(ScoreSheet& sheet);
void clampAfterX(ScoreSheet& sheet);

// Stage 4: 2A, 2B, 8B and 9 lowered by the AD correction, held within 0 to 115.
void applyADCorrection(ScoreSheet& sheet);

// Stage 5: A to H, AA, EE, FF and GG shifted by the DD correction, held within 1 to 115.
void applyDDCorrection(ScoreSheet& sheet);

// Stage 6: A, B, G, EE, FF and GG shifted by the DC correction, held within 1 to 115.
void applyDCCorrection(ScoreSheet& sheet);

// Stage 7: each final base rate copied from the column of the scale's last correction;
// Y and Z from their initial base rates.
void assembleFinalBR(ScoreSheet& sheet);

}  // namespace ScoringStages
