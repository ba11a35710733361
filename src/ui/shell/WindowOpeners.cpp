#include "WindowOpeners.h"

#include "FrmSetting.h"
#include "frmAbout.h"

namespace WindowOpeners {

void install(FrmMain& main)
{
    using Action = FrmMain::Action;
    // Register, Results, AnswerSheet, File, Update and Backup join here as their windows come.
    main.setOpener(Action::Setting, opens<FrmSetting>());
    main.setOpener(Action::About, opens<frmAbout>());
    // The update check: main.setUpdateCheck(...). Until it comes, the timer's tick does nothing.
}

}  // namespace WindowOpeners
