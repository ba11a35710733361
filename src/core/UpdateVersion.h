#pragma once

#include <QString>
#include <QStringView>

// How the program tells whether the update host has published a newer version than itself.
// The host's version file begins with the newest version in compact form: the major number's
// digits followed directly by the minor number's (2.7 is written 27, 2.10 is 210).
namespace UpdateVersion {

// The compact form of a version, read as a number: 2 and 6 give 26, 3 and 0 give 30.
double compact(int major, int minor);

// The compact form of the running program.
double local();

// The number the version file's text begins with, read by the program's one number rule;
// whatever follows it is ignored, and a text that begins with no number reads 0.
double published(QStringView versionFileText);

// True only when the published number is strictly greater than the local one.
bool isNewer(QStringView versionFileText, double localVersion = local());

// "TORV 2.6": the program's title, a blank, then major "." minor.
QString titleLine();

}  // namespace UpdateVersion
