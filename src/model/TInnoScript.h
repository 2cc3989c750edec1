#pragma once

#include "compile/TCompileProgress.h"
#include "model/ScriptHelpers.h"
#include "model/TLineList.h"
#include "platform/Result.h"
#include "platform/TextFile.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace Kestrin {

class TCodePage;
class TInnoSectionListItem;

// The script document: the lines of one Inno Setup script exactly as they stand in the file.
// The lines are the single source of truth; entry lists are views re-derived from them.
class TInnoScript
{
public:
    using TChangeHandler = std::function<void(TInnoScript *)>;

    TInnoScript();
    ~TInnoScript();
    TInnoScript(const TInnoScript &) = delete;
    TInnoScript &operator=(const TInnoScript &) = delete;

    void New();
    // Reads the file, makes its folder the current directory and leaves Changed true (the
    // owner clears it). The error text is the platform's.
    TResult LoadFromFile(const QString &AFileName);
    bool ModifiedSinceLoad() const;
    TResult Save();
    // Nothing is touched on failure: the file, Filename, the time stamp and Changed.
    TResult SaveToFile(const QString &AFilename);

    TLineList &Script() { return FScript; }
    const TLineList &Script() const { return FScript; }
    const QString &Filename() const { return FFilename; }
    void SetFilename(const QString &AFilename) { FFilename = AFilename; }
    // The folder of Filename with a trailing separator; a lone backslash for an unsaved script.
    QString FilePath() const;
    const QString &InnoSetupDir() const { return FInnoSetupDir; }
    void SetInnoSetupDir(const QString &ADir) { FInnoSetupDir = ADir; }
    bool Changed() const { return FChanged; }
    void SetChanged(bool AChanged) { FChanged = AChanged; }
    // While true, changes of the lines neither mark the document changed nor notify.
    bool Updating() const { return FUpdating; }
    void SetUpdating(bool AUpdating) { FUpdating = AUpdating; }
    const TCompileProgress &OnCompileProgress() const { return FOnCompileProgress; }
    void SetOnCompileProgress(TCompileProgress AHandler)
    {
        FOnCompileProgress = std::move(AHandler);
    }
    const TChangeHandler &OnChange() const { return FOnChange; }
    void SetOnChange(TChangeHandler AHandler) { FOnChange = std::move(AHandler); }
    // How the file was stored when it was read; decides how it is written back.
    TTextEncoding Encoding() const { return FEncoding; }
    const TCodePage &CodePage() const { return *FCodePage; }
    void SetCodePage(const TCodePage &ACodePage) { FCodePage = &ACodePage; }
    // Refreshed on every read.
    const TLineList &ISPP_Defines();

    int SectionStrings(QStringView ASection, TNumberedLines &AStrings) const;
    void GetSections(TNumberedLines &ASections) const;
    bool LineInSection(int ALineNum, const QString &ASection) const;
    int LineFromScriptObj(const TInnoSectionListItem *AScriptObj) const;
    int SectionIndexOfLine(int ALine) const;
    bool HasSection(QStringView ASection) const;
    QString ScriptValue(QStringView AName) const;
    QString SettingValue(QStringView AName) const;

    // Replaces the body of every occurrence of ASection with ANewSection (modified on the
    // way), creating the section at the end when it is missing.
    void ReplaceSection(const QString &ASection, QList<QString> &ANewSection);

    void RefreshISPPDefines();
    QString ParseStrConstants(const QString &AStr);
    // The argument of every #include line, as a path where it can be made one, with the
    // line's 0-based index.
    void GetIncludes(TNumberedLines &AIncludes) const;
    QString IncludesFileFromLine(int ALine) const;

    void DoCompileProgress(QObject *ASender, const QString &AMsg, int AProgress, int AMax);

private:
    void ScriptChanged();
    void UpdateFileDateTime();

    bool FChanged = false;
    QString FFilename;
    QDateTime FFileDateTime;
    TLineList FScript;
    TLineList FISPP_Defines;
    TCompileProgress FOnCompileProgress;
    bool FUpdating = false;
    TChangeHandler FOnChange;
    QString FInnoSetupDir;
    TTextEncoding FEncoding = TTextEncoding::Ansi;
    const TCodePage *FCodePage;
};

} // namespace Kestrin
