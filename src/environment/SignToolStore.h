#pragma once

#include "platform/Result.h"
#include "platform/WinePaths.h"
#include "platform/WineRegistryWriter.h"

#include <QList>
#include <QString>

namespace Kestrin {

// The code-signing tools the compiler may call, kept where the compiler's own IDE keeps them so
// that both programs share one list: the string values SignTool0, SignTool1, ... of this key of
// HKEY_CURRENT_USER, each one line of a name, "=" and a command.
inline constexpr char SignToolsKey[] = "Software\\Jordan Russell\\Inno Setup\\SignTools";

// The tools in order, up to the first value that is missing or empty. Read from user.reg, as the
// compile run reads them.
QList<QString> ReadSignTools(const QString &APrefix = WinePrefix());

// Deletes the key with all its values and writes ATools from index 0; an empty list leaves no
// key. Every line must hold a name before its first "=" and no NUL character, or nothing is
// written: a line the reader would stop at or split elsewhere would lose the tools after it.
TResult WriteSignTools(const QList<QString> &ATools, const TRegistryWriteOptions &AOptions = {});

// The name of a tool's line (the text before its first "="), and its command.
QString SignToolName(const QString &ALine);
QString SignToolCommand(const QString &ALine);

} // namespace Kestrin
