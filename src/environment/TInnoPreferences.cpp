/*
 * Holds the user's preferences and moves them between the members and an ini file with the
 * sections settings, inno_editor, pascal_editor and proxy. Loading reads every key with a default,
 * then repairs zero sizes, decodes the proxy password and drops blank recent files. Saving starts
 * from the file's current contents and overwrites the keys it owns. AddRecentFile keeps the recent
 * list free of case-insensitive duplicates, newest first and at most ten long.
 */
#include "environment/TInnoPreferences.h"

#include "platform/CommaText.h"
#include "platform/DataProtection.h"
#include "platform/IniFile.h"
#include "platform/StringUtils.h"

namespace Kestrin {

namespace {

constexpr QStringView Settings = u"settings";
constexpr QStringView InnoEditor = u"inno_editor";
constexpr QStringView PascalEditor = u"pascal_editor";
constexpr QStringView Proxy = u"proxy";
// Serves both as the read default and as the fallback for an empty font_name.
const QString DefaultFontName = QStringLiteral("Courier New");
constexpr qsizetype MaxRecentFiles = 10;

} // namespace

TResult TInnoPreferences::LoadPreferences(const QString &AFile)
{
    TIniFile ini;
    // No file yet (first start): every value takes its default.
    TResult result = ini.LoadIfPresent(AFile);
    // When the file exists but cannot be read, the members keep the values they had and the error
    // is returned.
    if (result)
        LoadFromIni(ini);
    return result;
}

TResult TInnoPreferences::SavePreferences(const QString &AFile) const
{
    TIniFile ini;
    // The existing file is loaded first so that keys SaveToIni does not write are saved back with
    // it. If the file cannot be read, nothing is saved, so an unreadable file is not replaced.
    TResult result = ini.LoadIfPresent(AFile);
    if (!result)
        return result;
    SaveToIni(ini);
    return ini.Save(AFile);
}

void TInnoPreferences::LoadFromIni(const TIniFile &AIni)
{
    CompilerDir = AIni.ReadString(Settings, u"compiler_dir");
    FontName = AIni.ReadString(Settings, u"font_name", DefaultFontName);
    FontSize = AIni.ReadInteger(Settings, u"font_size", 9);
    ListViewFontSize = AIni.ReadInteger(Settings, u"list_view_font_size", 8);
    OpenLastProject = AIni.ReadBool(Settings, u"open_last_project", false);
    TabIndent = AIni.ReadInteger(Settings, u"tab_indent", 2);
    TabsToSpaces = AIni.ReadBool(Settings, u"tabs_to_spaces", true);
    TabPosition = AIni.ReadString(Settings, u"tab_position", QStringLiteral("Below Script"));
    // The colours fall back to shared defaults, the same ones for both editors.
    InnoColorBackground = AIni.ReadInteger(InnoEditor, u"background", WindowBackgroundColor);
    InnoColorActive = AIni.ReadInteger(InnoEditor, u"active_line", DefaultActiveLineColor);
    PascalColorBackground = AIni.ReadInteger(PascalEditor, u"background", WindowBackgroundColor);
    PascalColorActive = AIni.ReadInteger(PascalEditor, u"active_line", DefaultActiveLineColor);
    RecentFiles = FromCommaText(AIni.ReadString(Settings, u"recent_files"));
    StartupSection = AIni.ReadString(Settings, u"startup_section");
    ProxyBasicAuth = AIni.ReadBool(Proxy, u"basic_auth", false);
    ProxyServer = AIni.ReadString(Proxy, u"server");
    ProxyPort = AIni.ReadInteger(Proxy, u"port", 0);
    ProxyUsername = AIni.ReadString(Proxy, u"username");

    // A hand-edited or truncated file must not leave sizes that make the editors unusable.
    if (FontName.isEmpty())
        FontName = DefaultFontName;
    // Only zero is replaced: a font_size of 0 becomes 9, but a negative value is kept.
    if (FontSize == 0)
        FontSize = 9;
    if (ListViewFontSize == 0)
        ListViewFontSize = 8;
    if (TabIndent == 0)
        TabIndent = 2;

    // An older file holds the password in clear; it is protected at the next save.
    const QString password = AIni.ReadString(Proxy, u"password");
    // An empty or unprotected value is taken as it is.
    ProxyPassword = IsProtectedText(password) ? UnprotectText(password) : password;

    // Walks backwards so that removing an entry does not skip the one after it; entries made only
    // of whitespace are dropped.
    for (qsizetype i = RecentFiles.size() - 1; i >= 0; --i) {
        if (TrimView(RecentFiles[i]).isEmpty())
            RecentFiles.remove(i);
    }
}

void TInnoPreferences::SaveToIni(TIniFile &AIni) const
{
    AIni.WriteString(Settings, u"compiler_dir", CompilerDir);
    AIni.WriteString(Settings, u"font_name", FontName);
    AIni.WriteInteger(Settings, u"font_size", FontSize);
    AIni.WriteInteger(Settings, u"list_view_font_size", ListViewFontSize);
    AIni.WriteBool(Settings, u"open_last_project", OpenLastProject);
    AIni.WriteInteger(InnoEditor, u"background", InnoColorBackground);
    AIni.WriteInteger(InnoEditor, u"active_line", InnoColorActive);
    AIni.WriteInteger(PascalEditor, u"background", PascalColorBackground);
    AIni.WriteInteger(PascalEditor, u"active_line", PascalColorActive);
    AIni.WriteString(Settings, u"recent_files", ToCommaText(RecentFiles));
    AIni.WriteString(Settings, u"startup_section", StartupSection);
    AIni.WriteBool(Proxy, u"basic_auth", ProxyBasicAuth);
    AIni.WriteString(Proxy, u"server", ProxyServer);
    AIni.WriteInteger(Proxy, u"port", ProxyPort);
    AIni.WriteString(Proxy, u"username", ProxyUsername);
    // An empty password is written as an empty value rather than being protected.
    AIni.WriteString(Proxy, u"password",
                     ProxyPassword.isEmpty() ? QString() : ProtectText(ProxyPassword));
    AIni.WriteInteger(Settings, u"tab_indent", TabIndent);
    AIni.WriteBool(Settings, u"tabs_to_spaces", TabsToSpaces);
    AIni.WriteString(Settings, u"tab_position", TabPosition);
}

void TInnoPreferences::AddRecentFile(const QString &AFile)
{
    // Names that are empty or all whitespace are ignored.
    if (TrimView(AFile).isEmpty())
        return;
    // Only the first case-insensitive match is removed before the new name goes to the front. With
    // ten files listed, a new name pushes out the oldest, while re-adding a listed one moves it to
    // the front in its new spelling.
    for (qsizetype i = 0; i < RecentFiles.size(); ++i) {
        if (RecentFiles[i].compare(AFile, Qt::CaseInsensitive) == 0) {
            RecentFiles.remove(i);
            break;
        }
    }
    RecentFiles.prepend(AFile);
    while (RecentFiles.size() > MaxRecentFiles)
        RecentFiles.removeLast();
}

} // namespace Kestrin
