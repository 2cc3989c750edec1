/*
 * Holds one installer script as a line list and keeps a set of typed section lists linked to those
 * lines. It loads, saves, queries and rewrites sections of that text. Loading decodes the file,
 * and then each list relinks its entries from one prebuilt section index, possibly across two
 * threads. FinishLoad then hands that index on to section look-ups and raises the single change
 * notice. Line edits reach ScriptChanged, which sets the modified flag unless a load is under way.
 * Preprocessor defines, include lines and compiling are derived from the same lines on request.
 */
#include "model/TInnoScript.h"

#include "compile/TCompileThread.h"
#include "model/TInnoSectionListItem.h"
#include "model/TfrmPasScript.h"
#include "platform/CodePage.h"
#include "platform/StringUtils.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

#include <thread>

namespace Kestrin {

namespace {

// The program's own settings section, read by SettingValue through the same section look-up as
// script sections.
const QString SettingsSection = QStringLiteral("[kestrin_settings]");

} // namespace

// Every list is built on the same FScript, so all of them read and link the lines this object
// owns.
TInnoScript::TInnoScript()
    : FMessages(std::make_unique<TInnoScriptStandardMessages>(&FScript)),
      FCustomMessages(std::make_unique<TInnoScriptCustomMessages>(&FScript)),
      FScriptFiles(std::make_unique<TInnoScriptFiles>(&FScript)),
      FLanguages(std::make_unique<TInnoScriptLanguages>(&FScript)),
      FTypes(std::make_unique<TInnoScriptTypes>(&FScript)),
      FComponents(std::make_unique<TInnoScriptComponents>(&FScript)),
      FTasks(std::make_unique<TInnoScriptTasks>(&FScript)),
      FIcons(std::make_unique<TInnoScriptIcons>(&FScript)),
      FIniEntries(std::make_unique<TInnoScriptIniEntries>(&FScript)),
      FRegistryEntries(std::make_unique<TInnoScriptRegistryEntries>(&FScript)),
      FScriptDirs(std::make_unique<TInnoScriptDirs>(&FScript)),
      FInstallDeleteActions(std::make_unique<TInnoScriptInstallDeleteActions>(&FScript)),
      FUninstallDeleteActions(std::make_unique<TInnoScriptUninstallDeleteActions>(&FScript)),
      FInstallRunActions(std::make_unique<TInnoScriptInstallRunActions>(&FScript)),
      FUninstallRunActions(std::make_unique<TInnoScriptUninstallRunActions>(&FScript)),
      FPreCompileActions(std::make_unique<TInnoScriptPreCompileActions>(&FScript)),
      FPostCompileActions(std::make_unique<TInnoScriptPostCompileActions>(&FScript)),
      FCodePage(&TCodePage::System())
{
    // Installed after every list exists; line changes from here on mark the script modified.
    FScript.OnChange = [this] { ScriptChanged(); };
}

TInnoScript::~TInnoScript()
{
    // The lines go first, links and all, so that the lists need not unlink their entries one
    // by one; nobody is to hear of it.
    FScript.OnChange = nullptr;
    FOnChange = nullptr;
    FScript.Clear();
}

void TInnoScript::ScriptChanged()
{
    // While FUpdating is set, between ReadFile and FinishLoad, changes are swallowed, so linking
    // sets no modified flag.
    if (FUpdating)
        return;
    FChanged = true;
    if (FOnChange)
        FOnChange(this);
}

void TInnoScript::New()
{
    FFilename.clear();
    FEncoding = TTextEncoding::Ansi;
    // FChanged is reset after the lines are replaced, so whatever the replacement reports, a new
    // script starts unmodified.
    FScript.Assign({});
    FChanged = false;
}

TResult TInnoScript::LoadFromFile(const QString &AFileName)
{
    // Without a task to run alongside, the lists are linked on this thread only.
    return LoadFromFile(AFileName, {});
}

TResult TInnoScript::LoadFromFile(const QString &AFileName, const std::function<void()> &AAlongside)
{
    const TResult read = ReadFile(AFileName);
    if (!read)
        return read;
    if (AAlongside) {
        // The lists only set the lines' links; the caller only reads their text, and then
        // takes a share of the lists that are left.
        std::thread lists([this] { LinkEntries(); });
        // Both threads take lists from the same LinkNextList counter until it runs out. The
        // caller's task runs first on this thread, and this thread joins the linking afterwards.
        AAlongside();
        LinkEntries();
        // Joined before FinishLoad, which moves the index out of FLinking.
        lists.join();
    } else {
        LinkEntries();
    }
    FinishLoad();
    return TResult::Ok();
}

TResult TInnoScript::ReadFile(const QString &AFileName, QByteArray ARoom,
                              const std::function<void()> &ALinesRead)
{
    TDecodedText text;
    // Only the first attempt gets the caller's buffer ARoom; the retry reads without it.
    TResult read = ReadTextFile(AFileName, *FCodePage, text, FCodePageChosen, std::move(ARoom));
    if (read) {
        // The time stamp and load folder are taken only when the first attempt succeeds.
        FFileDateTime = QFileInfo(AFileName).lastModified();
        FLoadFolder = QFileInfo(AFileName).absolutePath();
    } else {
        // One retry: a file that is being replaced by another program may be briefly
        // unreadable. The time stamp and the current directory stay as they were.
        read = ReadTextFile(AFileName, *FCodePage, text, FCodePageChosen);
        if (!read)
            return read;
        FLoadFolder.clear();
    }
    FEncoding = text.Encoding;
    // The UTF-8 text is kept only until FinishLoad clears it.
    FLoadedUtf8CrLf = std::move(text.Utf8CrLf);
    FScript.Assign(std::move(text.Lines));
    // Stored as an absolute path, so FilePath, SourceDir and the SourcePath define do not depend
    // on the current directory, which FinishLoad may change.
    FFilename = QFileInfo(AFileName).absoluteFilePath();
    if (ALinesRead)
        ALinesRead();
    // Linking the entries is no change anybody needs to hear of, line by line.
    FUpdating = true;
    // Each list of a section of its own, so that threads can share them out: every line is
    // linked by one list only. [Files] goes first, as the usual giant of a generated script.
    auto linking = std::make_unique<TEntryLinking>();
    // Languages, [UninstallRun] and the compile-action lists are not named here, so a load neither
    // clears nor links them.
    linking->Lists = {FScriptFiles.get(),
                      FRegistryEntries.get(),
                      FIcons.get(),
                      FIniEntries.get(),
                      FScriptDirs.get(),
                      FMessages.get(),
                      FCustomMessages.get(),
                      FComponents.get(),
                      FTasks.get(),
                      FTypes.get(),
                      FInstallDeleteActions.get(),
                      FInstallRunActions.get(),
                      FUninstallDeleteActions.get()};
    // Emptied here, one after another: emptying a list looks up its entries' lines, which
    // shared lines must not see from two threads.
    for (TInnoSectionList *list : linking->Lists)
        list->Clear();
    // Built after every list is cleared, from the loaded lines, and shared read-only by every list
    // that links.
    linking->Index = TSectionIndex::Build(FScript);
    FLinking = std::move(linking);
    return TResult::Ok();
}

void TInnoScript::LinkEntries()
{
    while (LinkNextList()) {
    }
}

bool TInnoScript::LinkNextList()
{
    // Clearing and re-linking move no lines, so the index stays valid from list to list.
    TEntryLinking &linking = *FLinking;
    // Each call claims the next slot. The slot after the last list does the relative-paths
    // look-up, and any later slot ends the caller's loop.
    const std::size_t i = linking.Next++;
    if (i < linking.Lists.size()) {
        linking.Lists[i]->Refresh(linking.Index);
        return true;
    }
    // One look-up more, which the window asks first thing after a load: its answer takes a
    // pass over every line and is then kept until the text changes.
    if (i == linking.Lists.size()) {
        UsesRelativePaths();
        return true;
    }
    return false;
}

void TInnoScript::FinishLoad()
{
    // Frees the decoded text now that both the caller's task and the linking are done.
    FLoadedUtf8CrLf = QByteArray();
    if (FLinking) {
        // Linking moved no header: the index it used is the first section query's too.
        const std::lock_guard lock(FSectionIndexLock);
        FSectionIndex = std::move(FLinking->Index);
        // Tagged with the header generation, so SectionStrings reuses this index until headers
        // change.
        FSectionIndexGeneration = FScript.HeaderGeneration();
        FLinking.reset();
    }
    if (!FLoadFolder.isEmpty())
        QDir::setCurrent(FLoadFolder);
    FUpdating = false;
    // One notice for the whole load, now that FUpdating no longer swallows it.
    ScriptChanged();
}

bool TInnoScript::ModifiedSinceLoad() const
{
    const QFileInfo info(FFilename);
    // An unsaved script, or one whose file is gone, counts as unmodified.
    if (FFilename.isEmpty() || !info.exists())
        return false;
    // Any difference in time stamp counts, whether earlier or later.
    return info.lastModified() != FFileDateTime;
}

TResult TInnoScript::Save()
{
    return SaveToFile(FFilename);
}

TResult TInnoScript::SaveToFile(const QString &AFilename)
{
    // An empty name, as when Save is called on an unsaved script, writes nothing and reports
    // success, leaving FChanged as it was.
    if (AFilename.isEmpty())
        return TResult::Ok();
    // Encoded in the encoding and code page used for loading; a new script uses Ansi.
    const QByteArray bytes = EncodeForSaving(FScript.Text(), FEncoding, *FCodePage);
    TResult written = WriteFileAtomically(AFilename, bytes);
    if (!written)
        return written;
    // The name, time stamp and modified flag change only after the write succeeded.
    FFilename = AFilename;
    UpdateFileDateTime();
    FChanged = false;
    return TResult::Ok();
}

void TInnoScript::UpdateFileDateTime()
{
    const QFileInfo info(FFilename);
    if (info.exists())
        FFileDateTime = info.lastModified();
}

QString TInnoScript::FilePath() const
{
    // A lone backslash stands for an unsaved script; otherwise the folder path ends in '/'.
    if (FFilename.isEmpty())
        return QStringLiteral("\\");
    return QFileInfo(FFilename).absolutePath() + QLatin1Char('/');
}

QString TInnoScript::SourceDir() const
{
    // Unsaved scripts take the current directory.
    return FFilename.isEmpty() ? QDir::currentPath() : QFileInfo(FFilename).absolutePath();
}

void TInnoScript::RefreshLists(std::initializer_list<TInnoSectionList *> ALists)
{
    // One index serves the whole batch instead of one build per list.
    const TSectionIndex index = TSectionIndex::Build(FScript);
    for (TInnoSectionList *list : ALists) {
        // Clearing and re-linking move no lines, so the index stays valid from list to list.
        list->Refresh(index);
    }
}

void TInnoScript::RefreshAll()
{
    // The registry, [Dirs] and compile-action lists are not part of this batch.
    RefreshLists({FMessages.get(), FCustomMessages.get(), FScriptFiles.get(), FLanguages.get(),
                  FTypes.get(), FComponents.get(), FTasks.get(), FIcons.get(), FIniEntries.get(),
                  FInstallRunActions.get(), FInstallDeleteActions.get(), FUninstallRunActions.get(),
                  FUninstallDeleteActions.get()});
}

void TInnoScript::RefreshFilesAndDirs()
{
    RefreshLists({FScriptFiles.get(), FScriptDirs.get()});
}

void TInnoScript::RefreshInstallActions()
{
    RefreshLists({FInstallDeleteActions.get(), FInstallRunActions.get()});
}

void TInnoScript::RefreshUninstallActions()
{
    RefreshLists({FUninstallDeleteActions.get(), FUninstallRunActions.get()});
}

void TInnoScript::RemoveEmptySections()
{
    // Only these seven lists are checked.
    const std::pair<const TInnoSectionList *, QString> sections[] = {
        {FScriptFiles.get(), QStringLiteral("[Files]")},
        {FMessages.get(), QStringLiteral("[Messages]")},
        {FCustomMessages.get(), QStringLiteral("[CustomMessages]")},
        {FLanguages.get(), QStringLiteral("[Languages]")},
        {FTypes.get(), QStringLiteral("[Types]")},
        {FComponents.get(), QStringLiteral("[Components]")},
        {FTasks.get(), QStringLiteral("[Tasks]")},
    };
    for (const auto &[list, section] : sections) {
        if (list->IsEmpty()) {
            QList<QString> empty;
            // An empty replacement deletes the body lines that SectionStrings reports and adds no
            // new ones.
            ReplaceSection(section, empty);
        }
    }
}

const TLineList &TInnoScript::ISPP_Defines()
{
    // Rebuilt on every call, so the result follows the current lines and compiler folder.
    RefreshISPPDefines();
    return FISPP_Defines;
}

int TInnoScript::SectionStrings(QStringView ASection, TNumberedLines &AStrings) const
{
    const std::lock_guard lock(FSectionIndexLock);
    // The lock lets concurrent callers share the cached index. It is rebuilt only when the
    // script's header generation has moved since the last build.
    if (FSectionIndexGeneration != FScript.HeaderGeneration()) {
        FSectionIndex = TSectionIndex::Build(FScript);
        FSectionIndexGeneration = FScript.HeaderGeneration();
    }
    // Returns the 0-based index of the header line, or -1 when the section is absent; HasSection
    // and ReplaceSection both rely on that.
    return SectionLines(ASection, FScript, FSectionIndex, AStrings);
}

void TInnoScript::GetSections(TNumberedLines &ASections) const
{
    ASections.clear();
    for (qsizetype i = 0; i < FScript.Count(); ++i) {
        if (IsSectionHeader(FScript[i]))
            ASections.append(TNumberedLine{TrimView(FScript[i]).toString(), int(i + 1)});
    }
}

bool TInnoScript::LineInSection(int ALineNum, const QString &ASection) const
{
    QString section = ASection;
    // Accepts "Files" as well as "[Files]".
    if (!section.startsWith(QLatin1Char('[')))
        section.prepend(QLatin1Char('['));
    if (!section.endsWith(QLatin1Char(']')))
        section.append(QLatin1Char(']'));
    const qsizetype index = qsizetype(ALineNum) - 1;
    // Out-of-range lines and header lines belong to no section.
    if (index < 0 || index >= FScript.Count() || IsSectionHeader(FScript[index]))
        return false;
    // The nearest header above decides, exactly as the section finder's inside state would.
    for (qsizetype i = index - 1; i >= 0; --i) {
        if (IsSectionHeader(FScript[i]))
            return HeaderMatches(FScript[i], section);
    }
    return false;
}

int TInnoScript::LineFromScriptObj(const TInnoSectionListItem *AScriptObj) const
{
    return int(FScript.IndexOfLink(AScriptObj));
}

int TInnoScript::SectionIndexOfLine(int ALine) const
{
    const qsizetype last = qMin<qsizetype>(ALine, FScript.Count());
    int headers = 0;
    for (qsizetype i = 0; i < last; ++i) {
        if (IsSectionHeader(FScript[i]))
            ++headers;
    }
    return headers - 1;
}

bool TInnoScript::HasSection(QStringView ASection) const
{
    TNumberedLines body;
    return SectionStrings(ASection, body) != -1;
}

QString TInnoScript::ScriptValue(QStringView AName) const
{
    return Trim(FScript.Value(AName));
}

bool TInnoScript::UsesRelativePaths() const
{
    // Case and surrounding blanks are ignored: "True" and " TRUE " count, while "yes" or "1" do
    // not.
    return ScriptValue(u"userelativepaths").trimmed().toLower() == QLatin1StringView("true");
}

QString TInnoScript::SettingValue(QStringView AName) const
{
    TNumberedLines body;
    // A missing settings section leaves body empty, so every name answers an empty string.
    SectionStrings(SettingsSection, body);
    for (const TNumberedLine &line : body) {
        const QStringView name = TLineList::NameOf(line.Text);
        // Lines without a name are skipped, and the first matching name wins.
        if (!name.isNull() && name.compare(AName, Qt::CaseInsensitive) == 0)
            return TLineList::ValueOf(line.Text).toString();
    }
    return {};
}

void TInnoScript::ReplaceSection(const QString &ASection, QList<QString> &ANewSection)
{
    RemoveBlankLines(ANewSection, true);
    TNumberedLines body;
    int header = SectionStrings(ASection, body);
    // A missing section is appended at the end, after one blank line only when the script already
    // holds non-blank text. An empty replacement for a missing section adds nothing.
    if (header == -1 && !ANewSection.isEmpty()) {
        bool scriptHasText = false;
        for (qsizetype i = 0; i < FScript.Count() && !scriptHasText; ++i)
            scriptHasText = !TrimView(FScript[i]).isEmpty();
        if (scriptHasText)
            FScript.Append(QString());
        FScript.Append(ASection);
        // The new header is now the last line, so the body goes right after it.
        header = int(FScript.Count() - 1);
    }

    // Body lines come in runs (one per occurrence); deleting run by run from the last keeps
    // the indices of the earlier runs valid and moves the rest of the script once per run.
    qsizetype insertAfter = header;
    if (!body.isEmpty()) {
        // Number is 1-based, so this is the index of the line before the first body line; the new
        // body goes where the old one started.
        insertAfter = body.first().Number - 2;
        qsizetype runEnd = body.size();
        while (runEnd > 0) {
            qsizetype runStart = runEnd - 1;
            while (runStart > 0 && body[runStart - 1].Number == body[runStart].Number - 1)
                --runStart;
            FScript.DeleteLines(body[runStart].Number - 1, runEnd - runStart);
            runEnd = runStart;
        }
    }
    if (ANewSection.isEmpty())
        return;

    // Trailing white space goes: blank lines at the end and blanks at the end of the last line.
    while (!ANewSection.isEmpty() && TrimView(ANewSection.last()).isEmpty())
        ANewSection.removeLast();
    if (!ANewSection.isEmpty())
        ANewSection.last() = TrimRight(ANewSection.last());
    // A blank line is appended to separate the section from what follows.
    ANewSection.append(QString());
    FScript.InsertLines(insertAfter + 1, ANewSection);
}

void TInnoScript::RefreshISPPDefines()
{
    FISPP_Defines.Clear();
    // SourcePath and CompilerPath come first and unquoted, ahead of the script's own quoted
    // defines.
    if (!FFilename.isEmpty())
        FISPP_Defines.Append(QStringLiteral("SourcePath=") + QFileInfo(FFilename).absolutePath());
    QString compilerPath = FInnoSetupDir;
    // Trailing separators are dropped, but at least one character stays: "C:\Inno\" gives
    // "C:\Inno", while "/" stays "/".
    while (compilerPath.size() > 1 &&
           (compilerPath.endsWith(QLatin1Char('\\')) || compilerPath.endsWith(QLatin1Char('/'))))
        compilerPath.chop(1);
    if (!compilerPath.isEmpty())
        FISPP_Defines.Append(QStringLiteral("CompilerPath=") + compilerPath);

    for (qsizetype i = 0; i < FScript.Count(); ++i) {
        const QStringView trimmed = TrimView(FScript[i]);
        // Only trimmed lines beginning with lower-case "#define" followed by a space count.
        if (!trimmed.startsWith(u"#define "))
            continue;
        const QStringView rest = TrimView(trimmed.sliced(trimmed.indexOf(u' ') + 1));
        const qsizetype blank = rest.indexOf(u' ');
        const QStringView name = TrimView(blank < 0 ? rest : rest.first(blank));
        // The value runs to the first quote inside it: #define App "My App" gives App="My App",
        // and a define with no value gives App="".
        QStringView value = blank < 0 ? QStringView() : TrimView(rest.sliced(blank + 1));
        if (value.startsWith(u'"'))
            value = value.sliced(1);
        const qsizetype quote = value.indexOf(u'"');
        if (quote >= 0)
            value = value.first(quote);
        FISPP_Defines.Append(name.toString() + QStringLiteral("=\"") + value + QLatin1Char('"'));
    }
}

QString TInnoScript::ParseStrConstants(const QString &AStr)
{
    QString text = AStr;
    const TLineList &defines = ISPP_Defines();
    for (qsizetype i = 0; i < defines.Count(); ++i) {
        const QStringView name = TLineList::NameOf(defines[i]);
        QStringView value = TLineList::ValueOf(defines[i]);
        // The quotes that RefreshISPPDefines added come off before substitution.
        if (value.startsWith(u'"'))
            value = value.sliced(1);
        if (value.endsWith(u'"'))
            value.chop(1);
        const QString reference = QStringLiteral("{#") + name + QLatin1Char('}');
        // References match case-insensitively here, unlike the file-source check in the file list.
        text.replace(reference, value.toString(), Qt::CaseInsensitive);
    }
    return text;
}

void TInnoScript::GetIncludes(TNumberedLines &AIncludes) const
{
    AIncludes.clear();
    const TIncludePathContext context{SourceDir(), FInnoSetupDir};
    for (qsizetype i = 0; i < FScript.Count(); ++i) {
        const QStringView trimmed = TrimView(FScript[i]);
        if (!StartsWithAsciiCI(trimmed, u"#include "))
            continue;
        QString argument = TrimView(trimmed.sliced(trimmed.indexOf(u' ') + 1)).toString();
        // Angle-bracket includes become quoted ones, so <x.iss> and "x.iss" take the same path.
        argument.replace(QLatin1Char('<'), QLatin1Char('"'));
        argument.replace(QLatin1Char('>'), QLatin1Char('"'));
        if (argument.startsWith(QLatin1Char('"'))) {
            QStringView path = QStringView(argument).sliced(1);
            if (path.endsWith(u'"'))
                path.chop(1);
            // A quoted path is first turned into host form against the current directory.
            argument = QLatin1Char('"') + ScriptPathToHost(path.toString(), QDir::currentPath()) +
                       QLatin1Char('"');
        }
        // The resolver may leave the argument unchanged; only a changed result is converted again,
        // against the script's folder.
        const QString resolved = ResolveIncludePath(argument, context);
        // An evaluated expression may mix in Windows separators ("inc\a.iss").
        if (resolved != argument)
            argument = ScriptPathToHost(resolved, SourceDir());
        // Numbers here are 0-based, unlike GetSections.
        AIncludes.append(TNumberedLine{argument, int(i)});
    }
}

QString TInnoScript::IncludesFileFromLine(int ALine) const
{
    TNumberedLines includes;
    GetIncludes(includes);
    for (const TNumberedLine &include : includes) {
        // ALine is 1-based, hence the +1.
        if (include.Number + 1 == ALine)
            return include.Text;
    }
    return {};
}

std::unique_ptr<TCompileThread> TInnoScript::Compile()
{
    // Progress goes through DoCompileProgress, so a handler set after compiling starts still
    // receives reports.
    return CreateCompileThread(
        FFilename, FInnoSetupDir, FScript.ToStringList(),
        [this](QObject *ASender, const QString &AMsg, int AProgress, int AMax) {
            DoCompileProgress(ASender, AMsg, AProgress, AMax);
        },
        this);
}

void TInnoScript::DoCompileProgress(QObject *ASender, const QString &AMsg, int AProgress, int AMax)
{
    // Reports are dropped while no handler is set.
    if (FOnCompileProgress)
        FOnCompileProgress(ASender, AMsg, AProgress, AMax);
}

} // namespace Kestrin
