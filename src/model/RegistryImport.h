#pragma once

#include "platform/Result.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

class QIODevice;

namespace Kestrin {

class TCodePage;
class TInnoScriptRegistryEntry;

// Called now and then (every thousand values and every megabyte read) with the bytes read so
// far and the file's size; returning false cancels the import.
using TRegistryImportProgress = std::function<bool(qint64 ADone, qint64 ATotal)>;

// Reads a registry export file (.reg; "Windows Registry Editor Version 5.00" or "REGEDIT4")
// into [Registry] entries, one per value, in the file's order, and appends them to AEntries;
// the caller owns them. All or nothing: on an error or a cancel AEntries is left as it was and
// the result's text says why (a cancel is reported too, so the caller that cancelled knows
// what it gets).
//
// The encoding is taken from the byte-order mark (UTF-8, UTF-16 LE or BE). A file without one
// whose first two bytes are a character and a NUL (or a NUL and a character) is UTF-16 LE
// (BE): every export begins with its ASCII header line, which no code-page file can begin
// with so. Anything else is in the system's ANSI code page, and a NUL byte in it means the
// file is not text.
//
// Each value becomes an entry whose parameters are Root, Subkey, ValueName, ValueData and
// ValueType, in this order, in the form the compiler reads back as the value the file holds:
//   - string values and names are unescaped (\\ and \" are the export's escapes) and every
//     "{" is doubled, since the compiler reads braces as constants; string data is written in
//     double quotes with its quotes doubled;
//   - "@" names the key's default value, which the entry leaves unnamed;
//   - dword: and qword: data is hexadecimal and gets the compiler's "$" prefix;
//   - hex: data becomes blank-separated bytes (binary); hex(2), hex(7) and hex(1) are decoded
//     to text (expandsz, multisz with {break} between its strings, string), hex(4), hex(5)
//     and hex(b) to numbers (dword, dword, qword); other hex(n) forms keep their bytes as
//     binary, and so does a decoded form whose bytes do not fit it;
//   - a "-" value deletes the value (ValueType none, Flags deletevalue) and a [-key] section
//     the key (ValueType none, Flags deletekey); values listed under a deleted key are not
//     imported.
// The root is the key path's first part (HKEY_CLASSES_ROOT gives HKCR, and so on; an
// unknown one gives no Root), the subkey the rest. Values before the first key, lines that
// are no "name=value" pair, and values whose text holds a line break are skipped.
TResult ImportRegistryFile(const QString &AFile, QList<TInnoScriptRegistryEntry *> &AEntries,
                           const TRegistryImportProgress &AProgress = {});

// As ImportRegistryFile, from an open device; ACodePage stands for the system's ANSI code
// page and AName names the source in error texts.
TResult ImportRegistry(QIODevice &ADevice, const QString &AName, const TCodePage &ACodePage,
                       QList<TInnoScriptRegistryEntry *> &AEntries,
                       const TRegistryImportProgress &AProgress = {});

} // namespace Kestrin
