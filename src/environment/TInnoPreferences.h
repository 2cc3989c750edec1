#pragma once

#include "platform/Result.h"

#include <QList>
#include <QString>

namespace Kestrin {

class TIniFile;

// Colours are signed 32-bit values as the file stores them: 0x00BBGGRR, or 0xFF000000 plus a
// system colour index (the window background is 0xFF000005, written -16777211).
constexpr qint32 WindowBackgroundColor = qint32(0xFF000005);
constexpr qint32 DefaultActiveLineColor = 16049113;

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
    qint32 InnoColorBackground = 0;
    qint32 PascalColorBackground = 0;
    qint32 InnoColorActive = 0;
    qint32 PascalColorActive = 0;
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
