/*
 * Hands out the four version numbers fixed at build time by the KESTRIN_VERSION macros.
 */
#include "model/ScriptHelpers.h"

namespace Kestrin {

void GetAppVersion(int &AMajor, int &AMinor, int &ARelease, int &ABuild)
{
    AMajor = KESTRIN_VERSION_MAJOR;
    AMinor = KESTRIN_VERSION_MINOR;
    ARelease = KESTRIN_VERSION_PATCH;
    ABuild = KESTRIN_VERSION_TWEAK;
}

} // namespace Kestrin
