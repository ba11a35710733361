#pragma once

#include "FrmMain.h"

// The one place where the toolbar's buttons meet their windows and the main window meets
// its update check. A window joins the toolbar with one line here.
namespace WindowOpeners {

// An opener for a window class whose constructor is (std::shared_ptr<AppContext>, QWidget* owner).
template <class Window>
FrmMain::Opener opens()
{
    return [](const std::shared_ptr<AppContext>& context, QWidget* owner) -> QWidget* {
        return new Window(context, owner);
    };
}

void install(FrmMain& main);

}  // namespace WindowOpeners
