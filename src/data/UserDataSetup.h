#pragma once

#include "AppPaths.h"
#include "Result.h"

// Gives the user a "Torv.mdb" of their own: the seed is copied into the user data
// folder when none is there, and an existing file is never overwritten.
namespace UserDataSetup {

Status ensureUserDatabase(const AppPaths& paths);

}  // namespace UserDataSetup
