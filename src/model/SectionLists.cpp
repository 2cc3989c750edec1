/*
 * Adds list-wide operations to the typed section lists. These cover gathering language names and
 * file destinations after a refresh, and checking that file sources exist on the host. They also
 * cover importing an INI file as new entries and collecting the distinct INI file names. Each
 * operation walks the list through its typed indexer, so entries come back as their own classes.
 */
#include "model/SectionLists.h"

#include "model/TLineList.h"
#include "platform/IniFile.h"
#include "platform/StringUtils.h"
#include "platform/WinePaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace Kestrin {

void TInnoScriptLanguages::PopulateNames(QList<QString> &AStrings)
{
    // Relinks from the script's lines first, so the names match the current text.
    Refresh();
    AStrings.clear();
    for (qsizetype i = 0; i < Count(); ++i)
        AStrings.append((*this)[i]->Name());
}

void TInnoScriptFiles::PopulateDestFiles(QList<std::pair<QString, TInnoScriptFile *>> &AStrings)
{
    Refresh();
    AStrings.clear();
    for (qsizetype i = 0; i < Count(); ++i) {
        TInnoScriptFile *file = (*this)[i];
        // Pairs each destination with its entry in list order, so two entries with the same
        // destination stay separate.
        AStrings.append({file->Destination(), file});
    }
}

namespace {

// Whether a host path names an existing file or folder; its last part may hold wildcards.
bool SourceExists(const QString &AHostPath)
{
    // An existing path answers at once; only a missing one is tried as a wildcard pattern.
    if (QFileInfo::exists(AHostPath))
        return true;
    const QFileInfo info(AHostPath);
    const QString pattern = info.fileName();
    // Without '*' or '?' in the last part there is nothing to match, so the path counts as
    // missing.
    if (!pattern.contains(u'*') && !pattern.contains(u'?'))
        return false;
    const QDir dir = info.dir();
    // Hidden and system entries count too, but '.' and '..' never do, so "*" in an empty folder
    // finds nothing.
    return !dir.entryList({pattern},
                          QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                .isEmpty();
}

} // namespace

bool TInnoScriptFiles::Verify(const TLineList &ADefines, QList<QString> &AUnknownFiles,
                              const QString &ABaseDir) const
{
    AUnknownFiles.clear();
    for (qsizetype i = 0; i < Count(); ++i) {
        QString source = (*this)[i]->Source();
        // Defines are substituted in list order and case-sensitively. A reference left inside a
        // define's value is expanded only if that define comes later.
        for (qsizetype d = 0; d < ADefines.Count(); ++d) {
            const QString reference =
                QStringLiteral("{#") + TLineList::NameOf(ADefines[d]) + QLatin1Char('}');
            source.replace(reference, TLineList::ValueOf(ADefines[d]).toString());
        }
        // Quotes come off after expansion, since define values may carry them ("name=\"value\"").
        source.remove(u'"');
        if (!SourceExists(ScriptPathToHost(source, ABaseDir)))
            AUnknownFiles.append(source);
    }
    return AUnknownFiles.isEmpty();
}

TResult TInnoScriptIniEntries::Import(const QString &AFile, QList<TInnoScriptIniEntry *> &AList)
{
    TIniFile ini;
    TResult result = ini.Load(AFile);
    if (!result)
        return result;
    // Every key of every section becomes an entry, in file order. Each entry's Filename is AFile
    // exactly as passed.
    for (const QString &section : ini.Sections()) {
        for (const TIniFile::TKeyValue &pair : ini.SectionValues(section)) {
            auto *entry = new TInnoScriptIniEntry();
            entry->SetFilename(AFile);
            entry->SetSection(section);
            entry->SetKey(pair.Key);
            entry->SetStringValue(pair.Value);
            AList.append(entry);
        }
    }
    return result;
}

void TInnoScriptIniEntries::PopulateFilenames(QList<QString> &AFilenames) const
{
    AFilenames.clear();
    QSet<QString> seen;
    for (qsizetype i = 0; i < Count(); ++i) {
        const QString name = (*this)[i]->Filename();
        // The lower-cased key keeps the first spelling met: "A.ini" followed by "a.INI" yields
        // only "A.ini".
        const QString key = name.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        AFilenames.append(name);
    }
    std::sort(AFilenames.begin(), AFilenames.end(), [](const QString &A, const QString &B) {
        return A.compare(B, Qt::CaseInsensitive) < 0;
    });
}

} // namespace Kestrin
