#pragma once

#include "Examinee.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// User databases made for a test, and what they hold, compared whole.
namespace UserDataFixtures {

// An examinee of that code with a name made from it.
Examinee examinee(const QString& code);

// A copy of the installed seed at path, holding examinees of the given codes with answers
// in both tables, and the clinic name given. False when any step failed.
bool makeUserDatabase(const QString& path, const QStringList& codes, const QString& clinicName = QString());

// Every row of the five tables, table by table in a fixed order and each in the order the
// file stores it, with the columns the program names, as one text; a database that cannot be
// read gives a text starting with "unreadable".
QString contents(QSqlDatabase db);
// The same, through a connection of its own on the file.
QString contentsOf(const QString& path);

}  // namespace UserDataFixtures
