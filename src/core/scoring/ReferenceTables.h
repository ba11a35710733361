#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The installed reference data a scoring run reads, held in memory. The data layer loads it
// once (ReferenceDatabase); every run only looks values up, so no run touches a database.

// The examinee's norm group, by sex and age band ("13": ages 13 to 15, "16": 16 to 19).
enum class NormGroup { Boys13, Boys16, Girls13, Girls16 };
inline constexpr int kNormGroupCount = 4;

// One value of a norm table, as text (what the table holds) and as its number.
struct NormValue {
    QString text;
    double value = 0.0;
    bool numeric = false;  // the text is a number as a whole
};

// A norm table: a row per raw score (the key column Kham, 0 upward) and the columns the
// program asks for, in a fixed order. A value can be absent (no row, or an empty field).
class NormTable {
public:
    NormTable() = default;
    NormTable(QString name, QStringList columns);

    // The base-rate table layout: the 27 scale columns in profile order ("GB" for G),
    // then "Y", "Z" and "BRX".
    static NormTable baseRateLayout(const QString& name);
    // The facet table layout: the 36 facet columns "1-1" to "9-3".
    static NormTable facetLayout(const QString& name);

    static constexpr int kYColumn = 27;
    static constexpr int kZColumn = 28;
    static constexpr int kBrxColumn = 29;

    const QString& name() const { return m_name; }
    bool exists() const { return m_exists; }
    void setExists(bool exists) { m_exists = exists; }
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    const QString& columnName(int column) const { return m_columns[column]; }
    int columnIndex(const QString& name) const;
    bool hasColumn(int column) const { return m_hasColumn[column]; }
    void setHasColumn(int column, bool has) { m_hasColumn[column] = has; }
    int rowCount() const { return m_rows; }

    // The value at (column, Kham); nullptr when absent.
    const NormValue* find(int column, int kham) const;
    // Stores a value; an empty text leaves it absent. Rows grow as needed.
    void set(int column, int kham, const QString& text);

private:
    QString m_name;
    bool m_exists = false;
    QStringList m_columns;
    std::vector<bool> m_hasColumn;
    int m_rows = 0;
    std::vector<NormValue> m_values;   // row-major
    std::vector<bool> m_present;
};

// A ranking table's fixed rows: place and label.
struct RankingRow {
    int id = 0;
    QString name;
};

struct ReferenceTables {
    static constexpr int kFacetCount = 36;
    static constexpr int kBrxBands = 39;        // BRX rows for bands 0 to 38
    static constexpr int kFacetRawRows = 13;    // facet raw scores 0 to 12

    static QString baseRateTableName(NormGroup group);  // Pesar13 ...
    static QString facetTableName(NormGroup group);     // TVBOY13 ...
    static QString facetCode(int position);             // 0 -> "1-1" ... 35 -> "9-3"
    static QString scaleTextCode(int row);              // scale code in lower case ("g" for G)
    static QString rankingTableName(int group);         // 0 -> Sort1 ...
    static int rankingRowCount(int group);              // 12, 8, 7

    std::array<NormTable, kNormGroupCount> baseRates;
    std::array<NormTable, kNormGroupCount> facets;
    std::array<QString, kFacetCount> facetTexts;        // TafTavr, by position
    std::array<bool, kFacetCount> hasFacetText{};
    std::array<QString, 27> scaleTexts;                 // Themf, by scale row
    std::array<bool, 27> hasScaleText{};
    std::array<std::vector<RankingRow>, 3> rankings;    // Sort1 to Sort3, by id

    const NormTable& baseRate(NormGroup group) const { return baseRates[static_cast<int>(group)]; }
    const NormTable& facet(NormGroup group) const { return facets[static_cast<int>(group)]; }

    // Empty tables of every layout, named, ready to be filled.
    static ReferenceTables emptyLayout();

    // The first thing that keeps the data from serving every possible run, in Persian;
    // empty when complete: every table and column, a numeric value for each raw score a
    // column can be asked for (up to the key's highest score, BRX bands 0 to 38, facet
    // scores 0 to 12), every facet and scale text, the ranking rows.
    QString check() const;
};
