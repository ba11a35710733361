#pragma once

#include "Result.h"

#include <QSqlDatabase>
#include <QString>

#include <array>

// The clinic's details as the clinic tab keeps them.
struct ClinicDetails {
    QString name;
    QString adresse;
    QString email;
    QString telegram;
    QString insta;
    QString web;
    QString twitter;
    QString facebook;
    QString tel;
    QString mosch;  // contact block built from the contacts at each save
    bool logo = false;
};

// The six theme colours T1 to T6 as stored: Windows colour values, signed 32-bit.
using ThemeColourValues = std::array<qint32, 6>;

struct Settings {
    ClinicDetails clinic;
    ThemeColourValues colours{};
};

// The one settings row (Theme). It is never added or deleted, only changed in place.
class SettingsRepository {
public:
    explicit SettingsRepository(QSqlDatabase db) : m_db(std::move(db)) {}

    Result<Settings> load() const;
    // Writes T1 to T6 only.
    Status saveColours(const ThemeColourValues& colours);
    // Writes the clinic columns, Mosch and Logo, not the colours.
    Status saveClinic(const ClinicDetails& clinic);

private:
    QSqlDatabase m_db;
};
