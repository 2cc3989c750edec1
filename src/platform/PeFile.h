#pragma once

#include "platform/Result.h"

#include <QtGlobal>

#include <optional>

namespace Kestrin {

// Whether a Windows executable asks for a console (its PE subsystem is 3). Files that are
// too short or not executables answer false; a file that cannot be opened is an error.
TResult IsConsoleApplication(const QString &AFileName, bool &AIsConsole);

// The COFF file header of a PE file: the machine it is built for (0x14C i386, 0x8664 x86-64)
// and its characteristics (0x2000: a DLL).
struct TPeFileHeader
{
    static constexpr quint16 MachineI386 = 0x14C;
    static constexpr quint16 CharacteristicDll = 0x2000;
    quint16 Machine = 0;
    quint16 Characteristics = 0;
};
// AHeader stays empty when the file is not a PE file; a file that cannot be opened is an error.
TResult ReadPeFileHeader(const QString &AFileName, std::optional<TPeFileHeader> &AHeader);

} // namespace Kestrin
