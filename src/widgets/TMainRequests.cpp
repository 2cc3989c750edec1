/*
 * Stores the one registered main-window interface in a file-local pointer.
 */
#include "widgets/TMainRequests.h"

namespace Kestrin {

namespace {
TMainRequests *GMainRequests = nullptr;
}

TMainRequests *MainRequests()
{
    return GMainRequests;
}

void SetMainRequests(TMainRequests *AMain)
{
    GMainRequests = AMain;
}

} // namespace Kestrin
