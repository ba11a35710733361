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

// Defaults of the settings "update/host" and "update/publicKey". The update host serves
// LastVersion.txt, the installer with its signature and the blank answer workbook under
// /Soft/torv/; an installer starts only when its signature verifies with the public key
// (base64 of the 32 bytes of an Ed25519 key). Replace both with the maker's host and key.
inline const QString kDefaultUpdateHost = QStringLiteral("https://update.torv.example");
inline const QString kDefaultUpdatePublicKey = QStringLiteral("EoG5srx0hdbkSoFzw2Gkf/RIblNUns28aXQ+xiXvSKk=");
// The installer of a new version, as the update host names it and as it is kept once downloaded.
inline const QString kInstallerFileName = QStringLiteral("setup-torv.exe");

inline const QString kMakerWebsite = QStringLiteral("https://www.torv.example");
// The support number shown in the about box; replace with the clinic support line in use.
inline const QString kSupportPhone = QStringLiteral("09120000000");

}  // namespace AppInfo
