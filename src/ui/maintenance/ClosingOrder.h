#pragma once

#include <QString>
#include <QStringList>

// The windows that give way to a new version, in the order they close: the update notice's
// download line closes them before it opens the download window, and the download window
// closes them (and any other but itself and the main window) before the installer starts.
namespace ClosingOrder {

inline const QStringList kBeforeDownload = {
    QStringLiteral("frmAbout"),    QStringLiteral("FrmAnmeldumg"), QStringLiteral("Frmbackup"),
    QStringLiteral("FrmFile"),     QStringLiteral("FrmPasoch"),    QStringLiteral("FrmProfile2"),
    QStringLiteral("FrmResaltat"), QStringLiteral("FrmSetting"),   QStringLiteral("FrmTest"),
    QStringLiteral("FrmUpdate"),
};

}  // namespace ClosingOrder
