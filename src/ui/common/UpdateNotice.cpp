/*
 * Closes the update notice through the registry by its name.
 */
#include "UpdateNotice.h"

#include "WindowRegistry.h"

namespace UpdateNotice {

void close(WindowRegistry& windows)
{
    windows.close(kName);
}

}  // namespace UpdateNotice
