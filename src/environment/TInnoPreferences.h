#pragma once

#include "platform/Result.h"

#include <QList>
#include <QString>

namespace Kestrin {

class TIniFile;

// Colours as 32-bit values: 0x00BBGGRR, or 0xFF000000 plus a system colour index.
using TColor = qint32;
constexpr TColor clWindow = TColor(0xFF000005);
constexpr TColor DefaultActiveLineColor = 16049113;

// The user's preferences for the whole program, kept in settings.ini.
class TInnoPreferences
{
public:
    QString CompilerDir;
    QString FontName;
    int FontSize = 0;
    bool OpenLastProject = false;
    QList<QString> RecentFiles;
    QString StartupSection;
    int ProxyPort = 0;
    QString ProxyPassword;
    bool ProxyBasicAuth = false;
    QString ProxyUsername;
    QString ProxyServer;
    TColor InnoColorBackground = 0;
    TColor PascalColorBackground = 0;
    TColor InnoColorActive = 0;
    TColor PascalColorActive = 0;
    int TabIndent = 0;
    bool TabsToSpaces = false;
    QString TabPosition;
    int ListViewFontSize = 0;

    // A missing file reads as empty: every value takes its default.
    TResult LoadPreferences(const QString &AFile);
    // Keeps the file's other sections and keys in place; on failure the file is unchanged.
    TResult SavePreferences(const QString &AFile) const;
    void LoadFromIni(const TIniFile &AIni);
    void SaveToIni(TIniFile &AIni) const;
    // At most ten distinct paths, most recent first.
    void AddRecentFile(const QString &AFile);
};

} // namespace Kestrin
