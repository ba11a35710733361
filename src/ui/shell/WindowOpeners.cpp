#include "WindowOpeners.h"

#include "FrmAnmeldumg.h"
#include "FrmFile.h"
#include "FrmPasoch.h"
#include "FrmResaltat.h"
#include "Frmbackup.h"
#include "FrmSetting.h"
#include "frmAbout.h"

namespace WindowOpeners {

void install(FrmMain& main)
{
    using Action = FrmMain::Action;
    // Update joins here as its window comes.
    main.setOpener(Action::Register, opens<FrmAnmeldumg>());
    main.setOpener(Action::Results, opens<FrmResaltat>());
    main.setOpener(Action::AnswerSheet, opens<FrmPasoch>());
    main.setOpener(Action::File, opens<FrmFile>());
    main.setOpener(Action::Setting, opens<FrmSetting>());
    main.setOpener(Action::About, opens<frmAbout>());
    main.setOpener(Action::Backup, opens<Frmbackup>());
    // The update check: main.setUpdateCheck(...). Until it comes, the timer's tick does nothing.
}

}  // namespace WindowOpeners
