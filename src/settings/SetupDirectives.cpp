/*
 * Holds the catalogue from which the settings form is built. It is a fixed table of Setup
 * directives, where each row gives the directive's script spelling, the object names of its
 * controls, its kind, its page and group box, its caption and its default. It also holds the page
 * table whose captions and group boxes the rows index into. Row makes each entry, and
 * InKestrinSettings and Obsolete each return a copy with one field changed. SetupDirectives hands
 * out the whole table in its written order, FindSetupDirective finds one row by name without
 * letter case, and SettingsPages gives the page table; all three point into static arrays that
 * last as long as the program.
 */
#include "settings/SetupDirectives.h"

#include <QString>

#include <algorithm>
#include <array>

namespace Kestrin {

namespace {

// Page numbers of the rows. Each value is also the index of its entry in Pages, so both must list
// the pages in the same order, and Row stores the value as the row's int Page.
enum TPage {
    // Every row of its group 1 is marked obsolete, and the WindowVisible box there enables or
    // disables the other six through the form's rules.
    Appearance,
    // Its group 0 has 10 rows, more than 9, so the form splits it into two columns of 5; group 1
    // keeps its 6 check boxes in one column.
    AppDetails,
    // Nine rows, the most a group can have and still stay in a single column.
    AppDir,
    // Group 0 has 9 rows in one column; group 1 holds only AppID with its generate button.
    Compiler,
    // The Compression row here becomes a method list plus a level control, and choosing none for
    // it disables the other three rows of the page.
    Compression,
    // The DiskSpanning box here enables the four number rows, and its presets button is placed
    // below this page's group boxes.
    Spanning,
    // One group of 17 rows, split into two columns of 9 and 8.
    WizardPages,
    // The page of the only two rows that belong to [Kestrin_Settings] rather than [Setup].
    LogFile,
    // The DisableProgramGroupPage list decides whether four of the other five rows are enabled.
    ProgramGroup,
    // Group 0 holds the two WindowsVersions rows, which the form lays out as a grid instead of a
    // form layout.
    Requirements,
    // Group 0 holds 18 rows, so the form splits it into two columns of 9.
    Uninstall,
    // The UserInfoPage box enables or disables the other four rows.
    UserInfo,
    VersionInfo,
};

// Group box captions for each page. A row's Group is an index into its page's array, so
// SetupIconFile, with group 2, lands in the third box here. Every index must be used by at least
// one row, since the form reads the first member of each group.
constexpr std::array<QStringView, 3> AppearanceGroups{u"向导窗口", u"背景窗口", u"图标"};
constexpr std::array<QStringView, 2> AppDetailsGroups{u"主要详情", u"额外设置"};
constexpr std::array<QStringView, 1> AppDirGroups{u"应用程序目录设置"};
constexpr std::array<QStringView, 2> CompilerGroups{u"编译器设置", u"应用程序 ID"};
constexpr std::array<QStringView, 1> CompressionGroups{u"压缩设置"};
constexpr std::array<QStringView, 1> SpanningGroups{u"磁盘延伸设置"};
constexpr std::array<QStringView, 1> WizardPagesGroups{u"安装页面设置"};
constexpr std::array<QStringView, 1> LogFileGroups{u"方案日志文件"};
constexpr std::array<QStringView, 1> ProgramGroupGroups{u"程序组设置"};
// Group 0 takes MinVersion and OnlyBelowVersion; group 1 takes the two architecture rows.
constexpr std::array<QStringView, 2> RequirementsGroups{u"选择 Windows 需求", u"系统架构允许"};
constexpr std::array<QStringView, 1> UninstallGroups{u"卸载设置"};
constexpr std::array<QStringView, 1> UserInfoGroups{u"用户信息设置"};
constexpr std::array<QStringView, 1> VersionInfoGroups{u"版本信息设置"};

// Thirteen pages, one per TPage value and in the same order. Each pairs a caption with a span over
// its group captions; those spans point into the static arrays above, so they stay valid.
constexpr std::array<TSettingsPage, 13> Pages{{
    {u"外观", AppearanceGroups},
    {u"应用程序详情", AppDetailsGroups},
    {u"应用程序目录", AppDirGroups},
    {u"编译器设置", CompilerGroups},
    {u"压缩", CompressionGroups},
    {u"磁盘延伸", SpanningGroups},
    {u"安装页面", WizardPagesGroups},
    {u"日志文件", LogFileGroups},
    {u"程序组", ProgramGroupGroups},
    {u"系统需求", RequirementsGroups},
    {u"卸载", UninstallGroups},
    {u"用户信息", UserInfoGroups},
    {u"版本信息", VersionInfoGroups},
}};

using K = TSettingKind;

// Builds one row with its arguments in a handier order than the struct's. The default comes before
// the choice list and its written values, and all three may be left off. The name and the control
// list are plain literals, viewed as Latin-1.
constexpr TSetupDirective Row(const char *AName, const char *AControls, K AKind, TPage APage,
                              int AGroup, QStringView ACaption, QStringView ADefault = {},
                              QStringView AChoices = {}, QStringView AValues = {})
{
    // Brace initialisation follows the struct's member order, so each argument is placed there.
    // For PrivilegesRequired, u"admin" becomes Default and u"none|poweruser|admin" becomes
    // Choices. KestrinSettings and Support take their member defaults, false and Accepted.
    return {QLatin1StringView(AName),
            QLatin1StringView(AControls),
            AKind,
            APage,
            AGroup,
            ACaption,
            AChoices,
            AValues,
            ADefault};
}

// Returns a copy marked as a [Kestrin_Settings] row; the form then reads it only from the second
// line list and merges it only into that list.
constexpr TSetupDirective InKestrinSettings(TSetupDirective ARow)
{
    ARow.KestrinSettings = true;
    return ARow;
}

// Directives that the compiler the set-up installs still takes but ignores, with a warning.
constexpr TSetupDirective Obsolete(TSetupDirective ARow)
{
    ARow.Support = TCompilerSupport::Obsolete;
    return ARow;
}

// Shared by the rows whose script value is yes, no or auto; each such row is shown as a list of
// these three items.
constexpr QStringView YesNoAuto = u"yes|no|auto";

// The order of the rows is the order in which the form writes new lines, and within a group
// the order of its controls.
const std::array Directives{
    // 外观
    Row("WizardImageFile", "edtAppearenceNormalImage", K::File, Appearance, 0, u"常规图像：",
        u"compiler:wizmodernimage.bmp"),
    Row("WizardSmallImageFile", "edtAppearenceSmallImage", K::File, Appearance, 0, u"小图像：",
        u"compiler:wizmodernsmallimage.bmp"),
    Obsolete(Row("WizardImageBackColor", "edtAppearenceBackgroundColour", K::Colour, Appearance, 0,
                 u"背景颜色：", u"$00400000")),
    Row("WizardImageStretch", "cbAppearenceStretchImage", K::CheckBox, Appearance, 0,
        u"拉伸向导图像：", u"true"),
    Obsolete(Row("WindowShowCaption", "cbAppearenceShowWindowCaption", K::CheckBox, Appearance, 1,
                 u"显示窗口标题：", u"true")),
    Obsolete(Row("WindowStartMaximized", "cbAppearenceStartMaximized", K::CheckBox, Appearance, 1,
                 u"启动时最大化：", u"true")),
    Obsolete(Row("WindowResizable", "cbAppearenceResizableWindow", K::CheckBox, Appearance, 1,
                 u"可调整大小窗口“：", u"true")),
    Obsolete(Row("WindowVisible", "cbAppearenceWindowVisible", K::CheckBox, Appearance, 1,
                 u"窗口可见性：", u"false")),
    Obsolete(Row("BackColorDirection", "edtAppearenceDirection", K::Direction, Appearance, 1,
                 u"方向：", u"toptobottom", u"由上至下|由左至右", u"toptobottom|lefttoright")),
    Obsolete(Row("BackColor", "edtColor1", K::Colour, Appearance, 1, u"颜色 1：", u"clBlue")),
    Obsolete(Row("BackColor2", "edtColor2", K::Colour, Appearance, 1, u"颜色 2：", u"clBlack")),
    Row("SetupIconFile", "edtAppearenceIcon", K::File, Appearance, 2, u"安装图标："),
    // 应用程序详情
    Row("AppCopyright", "edtAppDetailsCopyright", K::Text, AppDetails, 0, u"应用程序版权信息："),
    Row("AppName", "edtAppDetailsAppName", K::Text, AppDetails, 0, u"应用程序名称："),
    Row("AppVerName", "edtAppDetailsVersion", K::Text, AppDetails, 0, u"版本："),
    Row("ChangesAssociations", "cbAppDetailsChangesAssociations", K::CheckBox, AppDetails, 1,
        u"更改关联", u"false"),
    Row("Password", "edtAppDetailsPassword", K::Text, AppDetails, 0, u"密码："),
    Row("AppMutex", "edtAppDetailsMutex", K::Text, AppDetails, 0, u"应用程序互斥："),
    Row("ExtraDiskSpaceRequired", "edtAppDetailsExtraSpace", K::Number, AppDetails, 0,
        u"所需额外空间：", u"0"),
    Row("AlwaysRestart", "cbAppDetailsAlwaysRestart", K::CheckBox, AppDetails, 1, u"始终重启",
        u"false"),
    Row("RestartIfNeededByRun", "cbAppDetailsRestartIfNeededByRun", K::CheckBox, AppDetails, 1,
        u"如果运行需要则重启", u"true"),
    Row("PrivilegesRequired", "edtAppDetailsPrivileges", K::Choice, AppDetails, 0, u"所需权限：",
        u"admin", u"none|poweruser|admin"),
    Row("AllowCancelDuringInstall", "cbAppDetailsAllowCancel", K::CheckBox, AppDetails, 1,
        u"安装期间允许取消", u"true"),
    Row("TimeStampsInUTC", "cbAppDetailsUTCTimes", K::CheckBox, AppDetails, 1, u"UTC 时间戳",
        u"false"),
    Row("TimeStampRounding", "edtAppDetailsTimeRounding", K::Number, AppDetails, 0, u"时间戳舍入：",
        u"2"),
    Row("TouchDate", "edtAppDetailsTouchDate", K::Text, AppDetails, 0, u"更新日期：", u"current"),
    Row("TouchTime", "edtAppDetailsTouchTime", K::Text, AppDetails, 0, u"更新时间：", u"current"),
    Row("ChangesEnvironment", "cbAppDetailsChangesEnvVars", K::CheckBox, AppDetails, 1,
        u"更改环境变量", u"false"),
    // 应用程序目录
    Row("CreateAppDir", "cbAppDirCreateDir", K::CheckBox, AppDir, 0, u"创建目录：", u"true"),
    Row("UsePreviousAppDir", "cbAppDirUsePrevDir", K::CheckBox, AppDir, 0, u"使用先前目录：",
        u"true"),
    Row("DisableDirPage", "cbAppDirDisableDirPage", K::Choice, AppDir, 0, u"禁用目录页面：", u"no",
        YesNoAuto),
    Row("DefaultDirName", "edtAppDirDirectoryName", K::Text, AppDir, 0, u"默认目录名称：",
        u"{pf}\\"),
    Row("EnableDirDoesntExistWarning", "cbAppDirDoesntExistWarning", K::CheckBox, AppDir, 0,
        u"目录不存在时警告：", u"false"),
    Row("AllowRootDirectory", "cbAppDirAllowRootDir", K::CheckBox, AppDir, 0, u"允许安装到根目录：",
        u"false"),
    Row("DirExistsWarning", "edtAppDirExistsWarning", K::Choice, AppDir, 0, u"目录存在时警告：",
        u"auto", YesNoAuto),
    Row("AllowUNCPath", "cbAppDirAllowUncPath", K::CheckBox, AppDir, 0, u"允许 UNC 路径：",
        u"true"),
    Row("AppendDefaultDirName", "cbAppDirAppendDirName", K::CheckBox, AppDir, 0,
        u"追加默认目录名称：", u"true"),
    // 编译器设置
    Row("UseSetupLdr", "cbCompilerUseLoader", K::CheckBox, Compiler, 0, u"使用安装载入器：",
        u"true"),
    Row("Encryption", "cbCompilerEncryption", K::CheckBox, Compiler, 0, u"加密：", u"false"),
    Row("OutputDir", "edtCompilerOutputDir", K::Folder, Compiler, 0, u"输出目录："),
    Row("SourceDir", "edtCompilerSourceDir", K::Folder, Compiler, 0, u"源目录："),
    Row("OutputBaseFilename", "edtCompilerOutputFilename", K::Text, Compiler, 0,
        u"输出基本文件名称：", u"setup"),
    Row("MergeDuplicateFiles", "cbCompilerMergeFiles", K::CheckBox, Compiler, 0, u"合并重复文件：",
        u"true"),
    Row("OutputManifestFile", "edtCompilerOutputManifest", K::File, Compiler, 0, u"输出清单文件："),
    Row("SetupLogging", "cbCompilerLogging", K::CheckBox, Compiler, 0, u"记录安装日志：", u"false"),
    Row("SignTool", "edtCompilerSignTool", K::Text, Compiler, 0, u"签名工具："),
    Row("AppID", "edtCompilerAppID btnCompilerGenerateAppID", K::Text, Compiler, 1,
        u"应用程序 ID 值："),
    // 压缩
    Row("SolidCompression", "cbCompressionSolid", K::CheckBox, Compression, 0, u"固实压缩：",
        u"false"),
    Row("Compression", "edtCompressionMethod edtCompressionLevelStr edtCompressionLevelInt",
        K::Compression, Compression, 0, u"压缩模式：", u"lzma/Max", u"zip|bzip|lzma|lzma2|none"),
    Row("InternalCompressLevel", "edtCompressionInternal", K::Choice, Compression, 0, u"内部压缩：",
        u"Normal", CompressionLevels),
    Row("CompressionThreads", "edtCompressionThreads", K::Text, Compression, 0, u"压缩线程：",
        u"auto"),
    // 磁盘延伸
    Row("DiskSpanning", "cbSpanning btnSpanningPresets", K::CheckBox, Spanning, 0, u"磁盘延伸：",
        u"false"),
    Row("DiskClusterSize", "edtSpanningClusterSize", K::Number, Spanning, 0, u"磁盘族大小：",
        u"512"),
    Row("ReserveBytes", "edtSpanningReserveBytes", K::Number, Spanning, 0, u"保留字节：", u"0"),
    Row("DiskSliceSize", "edtSpanningSliceSize", K::Number, Spanning, 0, u"磁盘片大小：",
        u"1457664"),
    Row("SlicesPerDisk", "edtSpanningSlicesPerDisk", K::Number, Spanning, 0, u"片/磁盘：", u"1"),
    // 安装页面
    Row("ShowLanguageDialog", "edtPagesLanguageDialog", K::Choice, WizardPages, 0,
        u"显示语言对话框：", u"yes", YesNoAuto),
    Row("LanguageDetectionMethod", "edtPagesLanguageDetection", K::Choice, WizardPages, 0,
        u"语言检测：", u"uilanguage", u"uilanguage|locale|none"),
    Row("DisableStartupPrompt", "cbPagesDisableStartupPrompt", K::CheckBox, WizardPages, 0,
        u"禁用启动提示：", u"true"),
    Row("DisableWelcomePage", "cbPagesDisableWelcomePage", K::CheckBox, WizardPages, 0,
        u"禁用欢迎页面：", u"false"),
    Row("DisableFinishedPage", "cbPagesDisableFinished", K::CheckBox, WizardPages, 0,
        u"禁用完成页面：", u"false"),
    Row("AlwaysShowComponentsList", "cbPagesShowComponents", K::CheckBox, WizardPages, 0,
        u"始终显示组件：", u"true"),
    Row("ShowComponentSizes", "cbPagesShowCompSizes", K::CheckBox, WizardPages, 0,
        u"显示组件大小：", u"true"),
    Row("FlatComponentsList", "cbPagesFlatCompList", K::CheckBox, WizardPages, 0,
        u"平面化组件列表：", u"true"),
    Row("UsePreviousSetupType", "cbPagesUsePrevType", K::CheckBox, WizardPages, 0,
        u"使用先前安装类型：", u"true"),
    Row("UsePreviousTasks", "cbPagesUsePrevTasks", K::CheckBox, WizardPages, 0, u"使用先前任务：",
        u"true"),
    Row("ShowTasksTreeLines", "cbPagesShowTaskTree", K::CheckBox, WizardPages, 0, u"显示任务树行：",
        u"false"),
    Row("TerminalServicesAware", "cbPagesTermServAware", K::CheckBox, WizardPages, 0,
        u"终止所发现的服务：", u"true"),
    Obsolete(Row("ShowUndisplayableLanguages", "cbPagesUndisplayable", K::CheckBox, WizardPages, 0,
                 u"不可显示语言：", u"false")),
    Row("DisableReadyMemo", "cbPagesDisableReadyMemo", K::CheckBox, WizardPages, 0,
        u"禁用就绪备忘：", u"false"),
    Row("DisableReadyPage", "cbPagesDisableReadyPage", K::CheckBox, WizardPages, 0,
        u"禁用就绪页面：", u"false"),
    Row("AlwaysShowDirOnReadyPage", "cbPagesShowDirOnReady", K::CheckBox, WizardPages, 0,
        u"显示就绪页面目录：", u"false"),
    Row("AlwaysShowGroupOnReadyPage", "cbPagesShowGroupOnReady", K::CheckBox, WizardPages, 0,
        u"显示就绪页面组：", u"false"),
    // 程序组
    Row("DisableProgramGroupPage", "cbGroupDisableGroup", K::Choice, ProgramGroup, 0,
        u"禁用程序组页面：", u"no", YesNoAuto),
    Row("UsePreviousGroup", "cbGroupUsePrevious", K::CheckBox, ProgramGroup, 0, u"使用先前程序组：",
        u"true"),
    Row("AllowNoIcons", "cbGroupAllowNoIcons", K::CheckBox, ProgramGroup, 0,
        u"允许无快捷方式图标：", u"false"),
    Row("AlwaysUsePersonalGroup", "cbGroupUsePersonal", K::CheckBox, ProgramGroup, 0,
        u"始终使用个人组：", u"false"),
    Row("DefaultGroupName", "edtGroupDefaultName", K::Text, ProgramGroup, 0, u"默认组名称："),
    Row("AppendDefaultGroupName", "cbGroupAppendDefaultName", K::CheckBox, ProgramGroup, 0,
        u"追加默认组名：", u"true"),
    // 系统需求
    Row("MinVersion", "cbMinWindows cbMinWindowsNT JvSpeedButton2 JvSpeedButton5",
        K::WindowsVersions, Requirements, 0, u"最低 Windows 版本", u","),
    Row("OnlyBelowVersion", "cbOnlyBelowWindows cbOnlyBelowWindowsNT JvSpeedButton3 JvSpeedButton4",
        K::WindowsVersions, Requirements, 0, u"仅以下版本", u","),
    Row("ArchitecturesAllowed", "Edit1", K::Text, Requirements, 1, u"架构允许："),
    Row("ArchitecturesInstallIn64BitMode", "Edit2", K::Text, Requirements, 1,
        u" 64 位模式安装架构："),
    // 卸载
    Row("Uninstallable", "cbUninsEnabled", K::CheckBox, Uninstall, 0, u"卸载：", u"true"),
    Row("CreateUninstallRegKey", "cbUninsCreateRegKey", K::CheckBox, Uninstall, 0,
        u"创建卸载注册表键", u"true"),
    Row("UninstallLogMode", "edtUninsLogMode", K::Choice, Uninstall, 0, u"记录模式：", {},
        u"append|new|overwrite"),
    Row("UninstallFilesDir", "edtUninsFilesDir", K::Text, Uninstall, 0, u"卸载文件目录："),
    Row("UpdateUninstallLogAppName", "cbUninsUpdateLogAppName", K::CheckBox, Uninstall, 0,
        u"更新卸载日志程序名称：", u"true"),
    Row("UninstallRestartComputer", "cbUninsRestart", K::CheckBox, Uninstall, 0,
        u"重新启动计算机：", u"false"),
    Row("UninstallDisplayName", "edtUninsDisplayName", K::Text, Uninstall, 0, u"显示名称："),
    Row("AppPublisher", "edtUninsPublisher", K::Text, Uninstall, 0, u"发布者："),
    Row("AppPublisherURL", "edtUninsPublisherURL", K::Text, Uninstall, 0, u"发布者网址："),
    Row("AppSupportURL", "edtUninsSupportURL", K::Text, Uninstall, 0, u"支持网址："),
    Row("AppUpdatesURL", "edtUninsUpdatesURL", K::Text, Uninstall, 0, u"更新网址："),
    Row("AppVersion", "edtUninsVersion", K::Text, Uninstall, 0, u"版本："),
    Row("AppModifyPath", "edtUninsModifyPath", K::Text, Uninstall, 0, u"修改路径："),
    Row("AppComments", "edtUninsComments", K::Text, Uninstall, 0, u"注释："),
    Row("AppContact", "edtUninsContact", K::Text, Uninstall, 0, u"联系："),
    Row("AppReadmeFile", "edtUninsReadme", K::Text, Uninstall, 0, u"自述文件："),
    Row("AppSupportPhone", "edtUninsPhone", K::Text, Uninstall, 0, u"电话："),
    Row("UninstallDisplayIcon", "edtUninsIcon edtUninsIconIndex", K::UninstallIcon, Uninstall, 0,
        u"图标："),
    // 用户信息
    Row("UserInfoPage", "cbUserInfoPage", K::CheckBox, UserInfo, 0, u"用户信息页面：", u"false"),
    Row("UsePreviousUserInfo", "cbUserUsePrevInfo", K::CheckBox, UserInfo, 0, u"使用先前用户信息：",
        u"true"),
    Row("DefaultUserInfoName", "edtUserDefaultName", K::Text, UserInfo, 0, u"默认用户信息名称：",
        u"{sysuserinfoname}"),
    Row("DefaultUserInfoOrg", "edtUserDefaultOrg", K::Text, UserInfo, 0, u"默认用户信息组织名称：",
        u"{sysuserinfoorg}"),
    Row("DefaultUserInfoSerial", "edtUserDefaultSerial", K::Text, UserInfo, 0,
        u"默认用户信息序列号："),
    // 版本信息
    Row("VersionInfoVersion", "edtVersionVersion", K::Text, VersionInfo, 0, u"版本："),
    Row("VersionInfoCompany", "edtVersionCompany", K::Text, VersionInfo, 0, u"公司："),
    Row("VersionInfoDescription", "edtVersionDescription", K::Text, VersionInfo, 0, u"描述："),
    Row("VersionInfoTextVersion", "edtVersionTextVersion", K::Text, VersionInfo, 0, u"文本版本："),
    Row("VersionInfoCopyright", "edtVersionCopyright", K::Text, VersionInfo, 0, u"版权："),
    Row("VersionInfoProductName", "edtVersionProduct", K::Text, VersionInfo, 0, u"产品名称："),
    Row("VersionInfoProductVersion", "edtVersionProductVersion", K::Text, VersionInfo, 0,
        u"产品版本："),
    // [Kestrin_Settings]
    InKestrinSettings(Row("LogFile", "edtLogFileName", K::File, LogFile, 0, u"文件名：")),
    InKestrinSettings(Row("LogFileOverwrite", "cbLogOverwrite cbLogAppend", K::LogMode, LogFile, 0,
                          u"记录方式：", u"true", u"覆盖|追加", u"true|false")),
};

// The table size is checked at compile time, so adding or removing a row fails the build until
// this count changes too.
static_assert(Directives.size() == 115);

} // namespace

// A view of the static table, in the order the form appends lines the script lacks.
std::span<const TSetupDirective> SetupDirectives()
{
    return Directives;
}

const TSetupDirective *FindSetupDirective(QStringView AName)
{
    // Linear search in table order that returns the first row whose name matches ignoring case, so
    // "appname" finds the AppName row.
    const auto found =
        std::find_if(Directives.begin(), Directives.end(), [AName](const auto &ARow) {
            return QString::compare(ARow.Name, AName, Qt::CaseInsensitive) == 0;
        });
    // A pointer into the static table, which the caller never owns; null when no row matches.
    return found == Directives.end() ? nullptr : &*found;
}

std::span<const TSettingsPage> SettingsPages()
{
    // The page table as a view; its index is the page number a row stores.
    return Pages;
}

} // namespace Kestrin
