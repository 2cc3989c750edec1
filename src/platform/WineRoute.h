#pragma once

#include <QString>

namespace Kestrin {

// How this machine runs the 32-bit Windows side of the compiler. The compiler library is
// 32-bit code; some x86_64 kernels run none, and there a user-mode CPU emulator registered
// with binfmt_misc has to run 32-bit Wine.
enum class TWineRouteKind {
    Native,      // the kernel runs 32-bit code itself: plain Wine
    Emulated,    // qemu-i386 (9 or newer) runs 32-bit programs through binfmt_misc
    OldEmulator, // an emulator too old to run Wine at a usable speed
    None,        // no way to run 32-bit code
};

struct TWineRoute
{
    TWineRouteKind Kind = TWineRouteKind::None;
    // The emulator's version ("10.0.2") on the emulated routes.
    QString EmulatorVersion;
    // What the probe saw when it found no route, for the detail of an error message.
    QString Detail;

    bool CanRun() const
    {
        return Kind == TWineRouteKind::Native || Kind == TWineRouteKind::Emulated;
    }
    // One line for logs and --version, in the user's words.
    QString Description() const;
    // The word the set-up reads: native, emulated, old-emulator or none; then the version.
    QString Token() const;
};

// The emulator must be at least this new: older qemu-user ignores MAP_FIXED_NOREPLACE, and
// every Wine process then spends most of a minute probing its address space.
constexpr int MinimumEmulatorMajor = 9;

// Starts a tiny static i386 program (written into AProbeDir) and reads what ran it. An
// emulator registered through binfmt_misc answers QEMU_VERSION; the kernel does not.
TWineRoute ProbeWineRoute(const QString &AProbeDir);

// The probe's answer for this boot: kept in the user's cache folder with the boot's id and
// the state of the i386 binfmt_misc entry, so that registering an emulator is seen at once.
// Only routes that work are kept; a failed probe is repeated next time.
TWineRoute WineRoute();

// The route's answer from QEMU_VERSION output (empty for a native run), for the probe and
// its tests.
TWineRoute RouteFromProbeOutput(const QString &AOutput);

} // namespace Kestrin
