#pragma once

#include <QtGlobal>

// Every bound the workbook reader puts on what a file may make it do, in one place. A real
// answer workbook stays far below each of them; a forged one meets them long before it
// costs the import seconds or more than a few times its own size in memory.
namespace WorkbookLimits {

// The whole file. Larger files, and anything that is not a regular file, are refused unread.
inline constexpr qint64 kMaxFileBytes = 32LL * 1024 * 1024;

// ---- the Open XML workbook (.xlsx) ----

// One XML part once inflated: a small archive can inflate to gigabytes.
inline constexpr qint64 kMaxPartBytes = 16LL * 1024 * 1024;

// The shape of one XML part. The XML reader compares each attribute of an element with every
// earlier one, and looks a namespace up through every declaration in scope, so both counts
// are bounded; every open element is remembered until it closes, so nesting is bounded too.
// Real workbooks use at most a few dozen attributes on an element, a dozen namespaces and
// about fifteen levels.
inline constexpr int kMaxAttributesPerElement = 128;
inline constexpr int kMaxNamespacesInScope = 128;
inline constexpr int kMaxDepth = 256;
inline constexpr qint64 kMaxElementsPerPart = 2'000'000;

// What the parts may describe.
inline constexpr qsizetype kMaxCellsPerSheet = 1'000'000;
inline constexpr qsizetype kMaxSharedStrings = 1'000'000;
inline constexpr qsizetype kMaxSheets = 1000;
inline constexpr qsizetype kMaxRelationships = 4 * kMaxSheets;

// ---- the old binary workbook (.xls), read in a child process ----

// The cells the worksheets declare: the reader keeps an array of that size.
inline constexpr quint64 kMaxXlsCells = 4'000'000;
// What the child may send back.
inline constexpr qsizetype kMaxXlsDumpBytes = 64LL * 1024 * 1024;
// How long the child may take before it is ended and the file refused.
inline constexpr int kXlsTimeoutMs = 20'000;

}  // namespace WorkbookLimits
