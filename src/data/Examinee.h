#pragma once

#include <QString>

// One row of the examinee register (IDE).
struct Examinee {
    qint64 id = 0;  // assigned by the database; newer rows get higher values
    QString code;
    QString fullName;
    QString alter;       // age, "13" to "19"
    QString geschlecht;  // "پسر" or "دختر"
    QString heirat;
    QString datum1;      // test date, Persian calendar, style 0
    QString bildung;
    QString telefonNummer1;
    QString groupss;
    QString tester;
    QString taf;         // saved interpretation text
};
