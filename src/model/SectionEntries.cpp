/*
 * Derives display and path values for file, folder and message entries from their stored
 * parameters, and turns message lines into their parts and back. Folder helpers split only on
 * backslashes, while file names split on any separator or a drive colon. File types come from the
 * platform's MIME database, matched by extension alone. Source paths are rewritten between
 * script-relative and full Windows forms using the path helpers.
 */
#include "model/SectionEntries.h"

#include "platform/StringUtils.h"
#include "platform/WinePaths.h"

#include <QDir>
#include <QMimeDatabase>

namespace Kestrin {

namespace {

// Returns the index of the last backslash or slash, or also colon when AColonToo is set, or -1
// when there is none. Callers add 1, so -1 yields the whole string. Example: "C:foo.txt" with
// AColonToo gives 1, so the name is "foo.txt".
qsizetype LastSeparator(QStringView APath, bool AColonToo)
{
    for (qsizetype i = APath.size() - 1; i >= 0; --i) {
        const QChar c = APath[i];
        if (c == u'\\' || c == u'/' || (AColonToo && c == u':'))
            return i;
    }
    return -1;
}

} // namespace

QString TInnoScriptDir::DestDir() const
{
    const QString name = Name();
    // Only backslashes split here: "{app}\data\logs" gives DestDir "{app}\data" and DirName
    // "logs".
    const qsizetype slash = name.lastIndexOf(u'\\');
    return slash < 0 ? name : name.left(slash);
}

QString TInnoScriptDir::DirName() const
{
    const QString name = Name();
    const qsizetype slash = name.lastIndexOf(u'\\');
    return slash < 0 ? name : name.mid(slash + 1);
}

QString TInnoScriptFile::Destination() const
{
    // An empty DestName falls back to the source's file name: Source "src\a.dll" with DestDir
    // "{app}" gives "{app}\a.dll".
    const QString name = DestName().isEmpty() ? FileName() : DestName();
    return DestDir() + QLatin1Char('\\') + name;
}

QString TInnoScriptFile::FileName() const
{
    const QString source = Source();
    return source.mid(LastSeparator(source, true) + 1);
}

QString TInnoScriptFile::FileExt() const
{
    const QString name = FileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // The dot is kept: "Readme.TXT" gives ".txt", and a name like ".profile" gives ".profile"
    // whole.
    return dot < 0 ? QString() : LowerAscii(QStringView(name).sliced(dot));
}

QString TInnoScriptFile::FileType() const
{
    const QString ext = FileExt();
    if (!ext.isEmpty()) {
        // Built once and shared by every call. The made-up name "x" plus the extension is matched
        // by extension only, so no file is read.
        static const QMimeDatabase mimeDatabase;
        const QMimeType type =
            mimeDatabase.mimeTypeForFile(QStringLiteral("x") + ext, QMimeDatabase::MatchExtension);
        // The default type and types without a description fall through to the fallback below.
        if (type.isValid() && !type.isDefault() && !type.comment().isEmpty())
            return type.comment();
    }
    // Drops the dot and upper-cases: ".dll" gives "DLL 文件". With no extension, the trim leaves
    // just "文件".
    QString fallback = ext.mid(1).toUpper() + QStringLiteral(" 文件");
    return TrimView(fallback).toString();
}

void TInnoScriptFile::ConvertFilePath(bool AAbsolute, const QString &AScriptDir)
{
    const QString source = Source();
    // Constants and define references name places that only exist at install or compile time.
    if (source.isEmpty() || source.startsWith(u'{'))
        return;
    // Normalised once, so both conversions and the drive comparison work on the same form of the
    // folder.
    const QString scriptDir = QDir::cleanPath(AScriptDir);
    // Absolute mode resolves any source, relative or not, against the script folder and stores it
    // as a DOS path.
    if (AAbsolute) {
        const QString host = ScriptPathToHost(source, scriptDir);
        SetSource(HostToDosPath(host));
        return;
    }
    // Relative mode leaves sources that are already relative alone.
    if (!IsAbsoluteScriptPath(source))
        return;
    const QString dosSource = HostToDosPath(ScriptPathToHost(source, scriptDir));
    const QString dosDir = HostToDosPath(scriptDir);
    // Compares the first two characters, the drive letter and colon, case-insensitively.
    if (!SameTextAscii(QStringView(dosSource).first(2), QStringView(dosDir).first(2)))
        return; // another drive: no relative form
    QString relative = QDir(scriptDir).relativeFilePath(ScriptPathToHost(source, scriptDir));
    // The relative form comes from host paths with '/' separators, so they are turned back into
    // backslashes for the script.
    relative.replace(u'/', u'\\');
    SetSource(relative);
}

TInnoScriptIcon::TInnoScriptIcon()
{
    // New icons start with the {group} folder prefix and an empty shortcut name after it.
    SetName(QStringLiteral("{group}\\"));
}

QString TInnoScriptMessage::GetAsText() const
{
    // No prefix is written when the language is empty: "SetupAppTitle=Setup".
    if (FLanguage.isEmpty())
        return FMessageID + QLatin1Char('=') + FMessageText;
    return FLanguage + QLatin1Char('.') + FMessageID + QLatin1Char('=') + FMessageText;
}

void TInnoScriptMessage::SetAsText(const QString &AValue)
{
    // Splits at the first '=' and then at the first '.' before it. "en.ButtonNext=&Next" gives
    // language "en", ID "ButtonNext" and text "&Next". A line without '=' becomes an ID with empty
    // text.
    FLanguage.clear();
    const qsizetype equals = AValue.indexOf(u'=');
    FMessageID = equals < 0 ? AValue : AValue.left(equals);
    FMessageText = equals < 0 ? QString() : AValue.mid(equals + 1);
    const qsizetype dot = FMessageID.indexOf(u'.');
    if (dot >= 0) {
        FLanguage = FMessageID.left(dot);
        FMessageID = FMessageID.mid(dot + 1);
    }
}

} // namespace Kestrin
