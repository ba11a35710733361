#pragma once

#include <QString>

#include <array>

// Where every value of an examinee's score sheet lives. The results window, the print-outs
// and the command-line scorer all address the 280 cells by these numbers.
namespace ScoreCells {

inline constexpr int kCount = 280;

// The 27 scales in profile order; a scale's row is its place here.
inline constexpr int kScaleCount = 27;
inline constexpr std::array<const char*, kScaleCount> kScaleCodes = {
    "1", "2A", "2B", "3", "4", "5", "6A", "6B", "7", "8A", "8B", "9", "A", "B",
    "C", "D", "E", "F", "G", "H", "AA", "BB", "CC", "DD", "EE", "FF", "GG"};

// Rows of the scales that take part in the corrections, named so the stages read plainly.
enum Scale : int {
    S1, S2A, S2B, S3, S4, S5, S6A, S6B, S7, S8A, S8B, S9,
    SA, SB, SC, SD, SE, SF, SG, SH, SAA, SBB, SCC, SDD, SEE, SFF, SGG
};

// The seven value columns of a scale row.
constexpr int raw(int row) { return 68 + row; }
constexpr int initialBR(int row) { return 95 + row; }
constexpr int afterX(int row) { return 122 + row; }
constexpr int afterAD(int row) { return 149 + row; }
constexpr int afterDD(int row) { return 176 + row; }
constexpr int afterDC(int row) { return 203 + row; }
constexpr int finalBR(int row) { return 230 + row; }

inline constexpr int kYFinal = 257;
inline constexpr int kZFinal = 258;
inline constexpr int kYRaw = 259;
inline constexpr int kZRaw = 260;
inline constexpr int kYInitial = 261;
inline constexpr int kZInitial = 262;
inline constexpr int kReliabilityCount = 265;
inline constexpr int kRawX = 268;
inline constexpr int kUnansweredCount = 269;
inline constexpr int kNormLookup = 271;  // shows no value of its own
inline constexpr int kBaseRateX = 272;
inline constexpr int kXCorrection = 274;
inline constexpr int kADExcessSum = 275;
inline constexpr int kADCorrection = 276;
inline constexpr int kDDCorrection = 277;
inline constexpr int kDCCorrection = 278;
inline constexpr int kVerdict = 279;

// First and last of the cells that hold numbers in the grid and the Y and Z rows.
inline constexpr int kFirstValueCell = 68;
inline constexpr int kLastValueCell = 262;

// The name and code cells of scale row k. The names of GG, FF and EE stand in cells 36, 37
// and 38, bottom row first, so a name is found by its row and never by index arithmetic.
int nameCell(int row);
constexpr int codeCell(int row) { return 41 + row; }

// The fixed caption of a heading, name or code cell; empty for every other cell.
QString fixedCaption(int cell);
bool isFixedCaption(int cell);

// The norm-table column of scale row k: its code, except "GB" for scale G.
QString normColumn(int row);

}  // namespace ScoreCells
