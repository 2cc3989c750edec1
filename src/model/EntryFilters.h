#pragma once

#include <QStringView>

#include <initializer_list>

namespace Kestrin {

// Whether a body line is an entry with every one of ARequired ("source:", lower case, colon
// included) beginning one of its pieces. The line is cut at every semicolon regardless of
// quotes; comment and blank lines never qualify, and "Source :" does not count.
bool HasRequiredParameters(QStringView ALine, std::initializer_list<QStringView> ARequired);

// One filter per section kind.
bool IsTypesEntry(QStringView ALine);
bool IsComponentsEntry(QStringView ALine);
bool IsTasksEntry(QStringView ALine);
bool IsLanguagesEntry(QStringView ALine);
bool IsMessagesEntry(QStringView ALine); // not a comment, holds "="
bool IsDirsEntry(QStringView ALine);
bool IsFilesEntry(QStringView ALine);
bool IsIconsEntry(QStringView ALine);
bool IsIniEntry(QStringView ALine);
bool IsRegistryEntry(QStringView ALine);
bool IsDeleteEntry(QStringView ALine);
bool IsRunEntry(QStringView ALine);
bool IsCompileActionEntry(QStringView ALine);

} // namespace Kestrin
