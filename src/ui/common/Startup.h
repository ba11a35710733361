#pragma once

#include "AppContext.h"
#include "Result.h"

#include <memory>

class QApplication;

// Start-up shared by the program and the window tests.
namespace Startup {

// Names (which fix the user data folder), Qt's own texts in Persian, right-to-left layout and
// font substitutions.
void configureApplication(QApplication& app);

// Removes the temporary files that killed runs left behind, gives the user a "Torv.mdb"
// (copied from the seed when missing) and opens it.
// A file that is not a sound user database, or that the program may not write, is left as
// it is and reported: the error is the message for a box, its path marked to read as typed
// among Persian words; logged, where given, receives the same message for a log, with the path
// as the system names it.
Result<std::shared_ptr<AppContext>> openContext(const AppPaths& paths, std::shared_ptr<Dialogs> dialogs,
                                                std::shared_ptr<Clock> clock, const Intervals& intervals,
                                                QString* logged = nullptr);

// The Persian message shown when the user database that is there cannot be used; detail is
// the cause.
QString userDatabaseErrorText(const QString& path, const QString& detail);

}  // namespace Startup
