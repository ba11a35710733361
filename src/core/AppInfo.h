#pragma once

#include <QString>

// Fixed values of the program: its title, version and the addresses it talks to.
namespace AppInfo {

inline const QString kTitle = QStringLiteral("TORV");
inline constexpr int kVersionMajor = 2;
inline constexpr int kVersionMinor = 6;
inline constexpr int kVersionPatch = 0;
inline const QString kVersionText = QStringLiteral("2.6.0");

inline const QString kOrganisation = QStringLiteral("Torv");
inline const QString kApplication = QStringLiteral("torv");

// The update host serves LastVersion.txt, the installer and the blank answer workbook
// under /Soft/torv/.
inline const QString kUpdateHost = QStringLiteral("https://update.torv.example");
inline const QString kMakerWebsite = QStringLiteral("https://www.torv.example");
// The support number shown in the about box; replace with the clinic support line in use.
inline const QString kSupportPhone = QStringLiteral("09120000000");

}  // namespace AppInfo
