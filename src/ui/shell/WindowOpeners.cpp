/*
 * Binds every toolbar action except Exit to an opener that constructs its window from the context
 * and the owner FrmMain hands over, and gives the main window its start-up update check.
 */
#include "WindowOpeners.h"

#include "FrmAnmeldumg.h"
#include "FrmFile.h"
#include "FrmPasoch.h"
#include "FrmResaltat.h"
#include "Frmbackup.h"
#include "FrmSetting.h"
#include "FrmUpdate.h"
#include "UpdateCheck.h"
#include "frmAbout.h"

namespace WindowOpeners {

void install(FrmMain& main)
{
    using Action = FrmMain::Action;
    main.setOpener(Action::Register, opens<FrmAnmeldumg>());
    main.setOpener(Action::Results, opens<FrmResaltat>());
    main.setOpener(Action::AnswerSheet, opens<FrmPasoch>());
    main.setOpener(Action::File, opens<FrmFile>());
    main.setOpener(Action::Setting, opens<FrmSetting>());
    main.setOpener(Action::About, opens<frmAbout>());
    main.setOpener(Action::Update, opens<FrmUpdate>());
    main.setOpener(Action::Backup, opens<Frmbackup>());
    // The check goes with the main window, should that go before the host answers.
    FrmMain* window = &main;
    // The lambda keeps only the window pointer, so each run reads the window's current context and
    // passes the window itself as owner.
    main.setUpdateCheck([window] { checkForUpdateAtStart(window->context(), window); });
}

}  // namespace WindowOpeners
