/*
 * Builds the shared menus of a program window and sends what is chosen in them into the window's
 * edit fields. The constructor creates the edit context menu (clipboard commands, the constant
 * groups and a "安装程序目录" submenu) and the two Windows version menus, which it parses from INI-style
 * text. AttachEditMenu and AttachVersionMenu then connect widgets to those menus. The private
 * state records which field or button opened a menu, so a chosen entry knows its target. Every
 * constant group submenu is drawn in two columns by one shared proxy style, and each registered
 * "安装程序目录" submenu is refilled from the script's [Dirs] section whenever the window is shown.
 */
#include "widgets/TfrmInnoBase.h"

#include "environment/EnvironmentFolders.h"
#include "environment/TInnoPreferences.h"
#include "model/SectionLists.h"
#include "model/TInnoScript.h"
#include "platform/IniFile.h"
#include "platform/WineRegistry.h"
#include "widgets/TMainRequests.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QToolButton>

#include <climits>
#include <functional>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

namespace {

// Captions of constant entries: the constant up to the first blank, then its description. The
// inserted constant is derived from the caption, so trailing blanks stay as they are.
struct TConstantGroup
{
    QString Title;
    // The description column's left edge in pixels, measured from an entry's left edge. It must be
    // above zero for the submenu to be drawn in two columns, and DescriptionLeft moves the column
    // further right when a constant would run into it.
    int DescriptionOffset;
    // Applied with setMinimumWidth; sizeFromContents can still make entries wider.
    int MinimumWidth;
    QStringList Captions;
};

// Built once on first call and kept for the program's life; the order here is the order of the
// submenus and of their entries.
const QList<TConstantGroup> &ConstantGroups()
{
    static const QList<TConstantGroup> groups = {
        {u"目录常量"_s,
         100,
         360,
         {u"{app} 应用程序目录"_s, u"{win} 系统的 Windows 目录"_s,
          u"{sys} 系统的 Windows System 目录"_s, u"{syswow64} 32 位系统文件所处的实际目录"_s,
          u"{src} 安装程序文件所在的目录"_s, u"{sd} 系统驱动器"_s, u"{pf} Program Files"_s,
          u"{pf32} Program Files 目录 (32位)"_s, u"{pf64} Program Files 目录 (64位)"_s,
          u"{cf} 系统的 Common Files 目录路径"_s, u"{cf32} Common Files 目录 (32位)"_s,
          u"{cf64} Common Files 目录 (64位)"_s, u"{tmp} 临时目录"_s, u"{fonts} 字体目录"_s,
          u"{dao} DAO 目录"_s}},
        {u"外壳文件夹常量"_s,
         150,
         400,
         {u"{group} 程序组路径"_s, u"{localappdata} Application data 文件夹路径"_s,
          u"{sendto} 当前用户“发送到”文件夹路径"_s, u"{userappdata} Application data 文件夹路径"_s,
          u"{commonappdata} Application data 文件夹路径"_s, u"{userdesktop} 桌面文件夹路径"_s,
          u"{commondesktop} 桌面文件夹路径"_s, u"{userdocs} “我的文档”文件夹路径"_s,
          u"{commondocs} “我的文档”文件夹路径"_s, u"{userfavorites} “收藏夹”文件夹路径"_s,
          u"{commonfavorites} “收藏夹”文件夹路径"_s, u"{userprograms} 开始菜单中程序文件夹路径"_s,
          u"{commonprograms} 开始菜单中程序文件夹路径"_s, u"{userstartmenu} 开始菜单的顶级路径"_s,
          u"{commonstartmenu} 开始菜单的顶级路径"_s, u"{userstartup} 开始菜单中启动文件夹路径"_s,
          u"{commonstartup} 开始菜单中启动文件夹路径"_s, u"{usertemplates} 临时文件夹路径"_s,
          u"{commontemplates} 临时文件夹路径"_s}},
        {u".NET 文件夹常量"_s,
         100,
         350,
         {u"{dotnet11} 32位 .NET Framework 1.1 版根目录"_s,
          u"{dotnet20} .NET Framework 2.0 版根目录"_s,
          u"{dotnet2032} 32位 .NET Framework 2.0 版根目录"_s,
          u"{dotnet2064} 64位 .NET Framework 2.0 版根目录"_s,
          u"{dotnet40} .NET Framework 4.0 版根目录"_s,
          u"{dotnet4032} 32位 .NET Framework 4.0 版根目录"_s,
          u"{dotnet4064} 64位 .NET Framework 4.0 版根目录"_s}},
        {u"其它常量"_s,
         230,
         550,
         {u"{\\} 反斜杠字符"_s,
          u"{%NAME,DefaultValue} 嵌入环境变量"_s,
          u"{cmd} 系统标准命令解释程序完整路径名"_s,
          u"{computername} 计算机名称"_s,
          u"{drive:Path} 从指定的路径返回驱动器符号和冒号"_s,
          u"{groupname} 程序组选择页面中所选程序组"_s,
          u"{hwnd} 安装程序的背景窗口句柄"_s,
          u"{reg:HKxx\\SubkeyName,ValueName|Default} 嵌入注册表值 "_s,
          u"{ini:filename,section,key|defaultvalue} 嵌入 Ini 值 "_s,
          u"{language} 所选语言的内部名称"_s,
          u"{param:parametername|defaultvalue} 嵌入命令行参数值"_s,
          u"{code:FunctionName|DefaultValue} 嵌入代码值"_s,
          u"{srcexe} 安装程序文件的完整路径名"_s,
          u"{wizardhwnd} 安装向导窗口的窗口句柄"_s,
          u"{cm:MessageName} 嵌入自定义消息 "_s,
          u"{cm:MessageName,Arguments} 嵌入基于当前语言的自定义消息值 "_s,
          u"{uninstallexe} 卸载程序的完整路径名称 "_s,
          u"{sysuserinfoname} Windows 中注册的名称"_s,
          u"{sysuserinfoorg} Windows 中注册的组织名称"_s,
          u"{userinfoname} 用户输入的名称"_s,
          u"{userinfoorg} 用户输入的组织名称"_s,
          u"{userinfoserial} 用户输入的序列号"_s,
          u"{username} 运行安装或卸载程序的用户名 "_s,
          u"{log} 日志文件名称"_s}},
    };
    return groups;
}

// Each section a submenu, each "name=version" line an entry.
const QString WindowsVersions = uR"([Windows 95]
Windows 95=4.0.950
Windows 95 OSR 2 & OSR 2.1=4.0.1111
Windows 95 OSR 2.5=4.0.1212
[Windows 98]
Windows 98=4.10.1998
Windows 98 SE=4.10.2222
[Windows ME]
Windows Me=4.90.3000
)"_s;

// Same format as WindowsVersions. Each key, trimmed, becomes an entry's caption and its value
// becomes the entry's status tip, so a version string may appear under several sections.
const QString WindowsNTVersions = uR"([Windows NT 4.0]
Windows NT 4.0=4.0.1381
Windows NT 4.0 SP1=4.0.1381sp1
Windows NT 4.0 SP2=4.0.1381sp2
Windows NT 4.0 SP3=4.0.1381sp3
Windows NT 4.0 SP4=4.0.1381sp4
Windows NT 4.0 SP5=4.0.1381sp5
Windows NT 4.0 SP6=4.0.1381sp6
[Windows 2000]
Windows 2000=5.0.2195
Windows 2000 SP 1=5.0.2195sp1
Windows 2000 SP 2=5.0.2195sp2
Windows 2000 SP 3=5.0.2195sp3
[Windows XP]
Windows XP=5.1.2600
Windows XP SP 1=5.1.2600sp1
Windows XP x64 Edition (AMD64/EM64T)=5.2.3790
Windows XP 64-Bit Edition Version 2002 (Itanium)=5.1.2600
Windows XP 64-Bit Edition Version 2003 (Itanium)=5.2.3790
[Windows Vista]
Windows Vista=6.0.6000
Windows Vista SP 1=6.0.6001sp1
Windows Vista SP 2=6.0.6001sp2
[Windows 7]
Windows 7=6.1.7600
[Windows Server 2003]
Windows Server 2003=5.2.3790
Windows Server 2003 SP 1=5.2.3790sp1
Windows Server 2003 SP 2=5.2.3790sp2
[Windows Server 2008]
Windows Server 2008=6.0.6001
Windows Server 2008 R2=6.1.7600
)"_s;

// A caption shown as written: Qt would take a lone "&" as a mnemonic and hide it.
QString MenuCaption(const QString &AText)
{
    // Example: "Windows 95 OSR 2 & OSR 2.1" becomes "Windows 95 OSR 2 && OSR 2.1", which the menu
    // shows with a single ampersand.
    QString caption = AText;
    return caption.replace(u'&', u"&&"_s);
}

// "&x" is x with an accelerator mark; "&&" is a literal "&".
QString StripAccelerators(QStringView ACaption)
{
    QString result;
    result.reserve(ACaption.size());
    for (qsizetype i = 0; i < ACaption.size(); ++i) {
        // The pre-increment skips the ampersand and keeps the character after it as is, while the
        // break drops a lone trailing "&". Example: "a&b&&c&" gives "ab&c".
        if (ACaption[i] == u'&' && ++i == ACaption.size())
            break;
        result += ACaption[i];
    }
    return result;
}

QString ConstantOf(const QString &ACaption)
{
    // Undoes MenuCaption on the token before the first blank. Example: an action text "{app}
    // 应用程序目录" gives "{app}"; a caption with no blank is returned whole.
    return StripAccelerators(ACaption.section(u' ', 0, 0));
}

// The edit part of a field: the field itself, an editable combo box's line edit, or for a
// composite field the first line edit inside it.
QLineEdit *FieldEdit(QWidget *AField)
{
    if (!AField)
        return nullptr;
    // Tried in this order: a line edit is returned itself, a combo box answers its lineEdit()
    // (null when it is not editable), and any other widget answers the first QLineEdit found among
    // its descendants. A null field gives null.
    if (auto *edit = qobject_cast<QLineEdit *>(AField))
        return edit;
    if (auto *combo = qobject_cast<QComboBox *>(AField))
        return combo->lineEdit();
    return AField->findChild<QLineEdit *>();
}

// Its presence with a positive int value marks a submenu as a constants submenu for
// TConstantsMenuStyle; the value is the group's DescriptionOffset.
const char *const DescriptionOffsetProperty = "kestrinDescriptionOffset";

// Draws the entries of a constants submenu in two columns: the constant where the style puts
// an entry's text, the descriptions in a column at the submenu's offset from the entries' left
// edge.
class TConstantsMenuStyle : public QProxyStyle
{
public:
    // Wraps a new instance of the application's current style by name, so constants submenus
    // otherwise look like every other menu.
    TConstantsMenuStyle()
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
    {
    }

    QSize sizeFromContents(ContentsType AType, const QStyleOption *AOption, const QSize &ASize,
                           const QWidget *AWidget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(AOption);
        // Anything other than a normal entry in a tagged submenu keeps the base style's size.
        if (AType != CT_MenuItem || !IsConstantEntry(item, AWidget))
            return QProxyStyle::sizeFromContents(AType, AOption, ASize, AWidget);
        QStyleOptionMenuItem constant(*item);
        constant.text = Constant(item->text);
        // Height and minimum width come from the base style measuring the constant alone.
        const QSize size = QProxyStyle::sizeFromContents(
            AType, &constant, TextSize(item->fontMetrics, constant.text), AWidget);
        // Width needed for the description: its column start plus its text plus RightPadding.
        // Example: a column at 102 and a 180-pixel description need 298, which wins over a
        // narrower constant-only size.
        const int width = DescriptionLeft(*item, AWidget) +
                          TextSize(item->fontMetrics, Description(item->text)).width() +
                          RightPadding;
        return {qMax(size.width(), width), size.height()};
    }

    void drawControl(ControlElement AElement, const QStyleOption *AOption, QPainter *APainter,
                     const QWidget *AWidget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(AOption);
        if (AElement != CE_MenuItem || !IsConstantEntry(item, AWidget)) {
            QProxyStyle::drawControl(AElement, AOption, APainter, AWidget);
            return;
        }
        // The style draws the entry with the constant alone: background, highlight, text.
        QStyleOptionMenuItem constant(*item);
        // The constant-only copy keeps rect, state and palette, so the highlight still spans the
        // whole entry.
        constant.text = Constant(item->text);
        QProxyStyle::drawControl(AElement, &constant, APainter, AWidget);

        const bool enabled = item->state & State_Enabled;
        const bool selected = enabled && (item->state & State_Selected);
        // A disabled entry takes the disabled text colour, and only an enabled selected entry
        // switches to the highlighted text colour.
        const QPalette::ColorGroup group = enabled ? QPalette::Normal : QPalette::Disabled;
        QRect area = item->rect;
        // The description fills the entry from its column to the entry's right edge.
        area.setLeft(item->rect.left() + DescriptionLeft(*item, AWidget));
        // Saved and restored so the font and pen set here do not carry over into later drawing by
        // the style.
        APainter->save();
        APainter->setFont(item->font);
        APainter->setPen(
            item->palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        // TextShowMnemonic matches TextSize, so a doubled "&" from MenuCaption is drawn and
        // measured as one character.
        APainter->drawText(
            area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
            Description(item->text));
        APainter->restore();
    }

private:
    static constexpr int RightPadding = 16;

    static bool IsConstantEntry(const QStyleOptionMenuItem *AItem, const QWidget *AWidget)
    {
        // Separators and submenu entries (any type other than Normal) and untagged menus fall
        // through to the base style.
        return AItem && AWidget && AItem->menuItemType == QStyleOptionMenuItem::Normal &&
               AWidget->property(DescriptionOffsetProperty).toInt() > 0;
    }

    // Unlike ConstantOf, this keeps the ampersands, because the text is drawn with mnemonics
    // shown.
    static QString Constant(const QString &ACaption) { return ACaption.section(u' ', 0, 0); }

    // Everything after the first blank, trailing blanks included. Example: "{pf} Program Files"
    // gives "Program Files"; a caption with no blank has an empty description.
    static QString Description(const QString &ACaption)
    {
        const qsizetype blank = ACaption.indexOf(u' ');
        return blank < 0 ? QString() : ACaption.mid(blank + 1);
    }

    // Measured in an unbounded rectangle with the same flags as drawText, so the sizes agree with
    // what is drawn.
    static QSize TextSize(const QFontMetrics &AMetrics, const QString &AText)
    {
        return AMetrics
            .boundingRect(QRect(0, 0, INT_MAX, INT_MAX), Qt::TextSingleLine | Qt::TextShowMnemonic,
                          AText)
            .size();
    }

    // The description column starts at the submenu's offset, or past the end of its widest
    // constant when the font makes that one run into the column. The style's margins around an
    // entry's text are taken as equal on both sides, measured on a wide text since styles give
    // entries a minimum width.
    int DescriptionLeft(const QStyleOptionMenuItem &AItem, const QWidget *AWidget) const
    {
        // Rescans every action of the menu on each size and draw call, so the column always fits
        // the current entries.
        int widest = 0;
        if (const auto *menu = qobject_cast<const QMenu *>(AWidget)) {
            for (const QAction *action : menu->actions())
                widest =
                    qMax(widest, TextSize(AItem.fontMetrics, Constant(action->text())).width());
        }
        constexpr int wide = 1000;
        // The style's total margin is its width for a 1000-pixel text minus 1000, and half of that
        // is taken as the left margin.
        const int margins =
            QProxyStyle::sizeFromContents(CT_MenuItem, &AItem,
                                          QSize(wide, AItem.fontMetrics.height()), AWidget)
                .width() -
            wide;
        // The gap after the widest constant is three blanks wide. Example: offset 100, margins 40,
        // widest constant 70 and gap 12 give max(100, 20 + 70 + 12) = 102.
        return qMax(AWidget->property(DescriptionOffsetProperty).toInt(),
                    margins / 2 + widest + AItem.fontMetrics.horizontalAdvance(u"   "_s));
    }
};

// Calls its callback on every Show event of the form and returns false, so the form still handles
// the event. It has no QObject parent and lives exactly as long as the unique_ptr holding it.
class TShowFilter : public QObject
{
public:
    TShowFilter(QWidget *AForm, std::function<void()> AOnShow)
        : FForm(AForm),
          FOnShow(std::move(AOnShow))
    {
        AForm->installEventFilter(this);
    }

    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        // Only the form's own Show counts, not events of its children.
        if (AWatched == FForm && AEvent->type() == QEvent::Show)
            FOnShow();
        return false;
    }

private:
    QWidget *FForm;
    std::function<void()> FOnShow;
};

} // namespace

struct TfrmInnoBase::TPrivate
{
    // Owned here and deleted before the window's own destruction would do it, so that no menu
    // outlives the style that draws it or calls into a destroyed base.
    std::unique_ptr<QMenu> EditMenu;
    std::unique_ptr<QMenu> WindowsMenu;
    std::unique_ptr<QMenu> WindowsNTMenu;
    std::unique_ptr<TConstantsMenuStyle> ConstantsStyle;
    std::unique_ptr<TShowFilter> ShowFilter;

    // These action pointers are owned by EditMenu and stay valid only while it exists.
    QAction *Undo = nullptr;
    QAction *Cut = nullptr;
    QAction *Copy = nullptr;
    QAction *Paste = nullptr;
    QAction *Delete = nullptr;
    QAction *SelectAll = nullptr;
    QMenu *SetupDirs = nullptr;

    // A QPointer, so a field destroyed after opening the menu reads as null; FieldEdit then yields
    // null and the commands do nothing.
    QPointer<QWidget> Field;
    // Null until a version menu has been dropped from a button, or after that button is destroyed;
    // the hooks then get null.
    QPointer<QToolButton> VersionButton;
    // Parent of the menus made by CreateConstantsMenu.
    QWidget *Form = nullptr;
    // The "安装程序目录" submenus of the constants menus, each with where its choice goes.
    QList<std::pair<QMenu *, std::function<void(const QString &)>>> SetupDirMenus;

    // The focused edit field, else the one the menu was opened on.
    QLineEdit *FocusedEdit() const
    {
        // The focus widget is read when a command runs. A combo box without a line edit falls
        // through to Field.
        QWidget *focus = QApplication::focusWidget();
        if (auto *edit = qobject_cast<QLineEdit *>(focus))
            return edit;
        if (auto *combo = qobject_cast<QComboBox *>(focus); combo && combo->lineEdit())
            return combo->lineEdit();
        return FieldEdit(Field);
    }

    // Field is the outer widget recorded by AttachEditMenu when the menu was last requested.
    void PutIntoField(const QString &AText) { PutInto(Field, AText); }

    static void PutInto(QWidget *AField, const QString &AText)
    {
        // A null field or one without a line edit is left untouched.
        QLineEdit *edit = FieldEdit(AField);
        if (!edit)
            return;
        // Replacing through the selection keeps the old text on the field's undo stack.
        edit->selectAll();
        edit->insert(AText);
        // The new text is left selected.
        edit->selectAll();
    }

    void UpdateCommands()
    {
        // Undo and SelectAll are never disabled here.
        const QLineEdit *edit = FocusedEdit();
        const bool writable = edit && !edit->isReadOnly();
        const bool selection = edit && edit->hasSelectedText();
        Cut->setEnabled(selection && writable);
        Copy->setEnabled(selection);
        Delete->setEnabled(selection && writable);
        // Example: a read-only field with a selection leaves only Copy enabled among Cut, Copy,
        // Delete and Paste.
        Paste->setEnabled(writable && !QApplication::clipboard()->text().isEmpty());
    }
};

TfrmInnoBase::TfrmInnoBase(QWidget *AForm)
    : FPrivate(std::make_unique<TPrivate>())
{
    // The lambdas below capture this reference to the TPrivate. It stays valid for them because
    // their context menus are reset in the destructor while FPrivate still exists.
    TPrivate &d = *FPrivate;
    // Created before any menu so AddConstantGroups can hand it to the constant submenus.
    d.ConstantsStyle = std::make_unique<TConstantsMenuStyle>();

    d.EditMenu = std::make_unique<QMenu>(AForm);
    QMenu *menu = d.EditMenu.get();
    menu->setMinimumWidth(150);
    // Actions are added in call order, so the separators between the calls group undo, the
    // clipboard commands, delete and select all.
    const auto command = [menu](const QString &ACaption, QKeySequence::StandardKey AKey,
                                const QString &AHint) {
        QAction *action = menu->addAction(ACaption);
        action->setShortcut(AKey);
        // The hint is a short and a long part: the tip and the status bar text.
        action->setToolTip(AHint.section(u'|', 0, 0));
        action->setStatusTip(AHint.section(u'|', 1));
        return action;
    };
    d.Undo = command(u"撤销(&U)"_s, QKeySequence::Undo, u"撤销|恢复上一次的操作"_s);
    menu->addSeparator();
    d.Cut = command(u"剪切(&T)"_s, QKeySequence::Cut, u"剪切|剪切所选内容将其放入剪贴板"_s);
    d.Copy = command(u"复制(&C)"_s, QKeySequence::Copy, u"复制|复制所选内容并将其放入剪贴板"_s);
    d.Paste = command(u"粘贴(&P)"_s, QKeySequence::Paste, u"粘贴|插入剪贴板内容"_s);
    menu->addSeparator();
    d.Delete = command(u"删除(&D)"_s, QKeySequence::Delete, u"删除|清除所选内容"_s);
    menu->addSeparator();
    d.SelectAll = command(u"全选(&A)"_s, QKeySequence::SelectAll, u"全选|选择整个文档内容"_s);
    menu->addSeparator();

    // Each handler uses the menu as its context object, so the connection ends with the menu.
    QObject::connect(d.Undo, &QAction::triggered, menu, [&d] {
        if (QLineEdit *edit = d.FocusedEdit())
            edit->undo();
    });
    QObject::connect(d.Cut, &QAction::triggered, menu, [&d] {
        if (QLineEdit *edit = d.FocusedEdit())
            edit->cut();
    });
    QObject::connect(d.Copy, &QAction::triggered, menu, [&d] {
        if (QLineEdit *edit = d.FocusedEdit())
            edit->copy();
    });
    QObject::connect(d.Paste, &QAction::triggered, menu, [&d] {
        if (QLineEdit *edit = d.FocusedEdit())
            edit->paste();
    });
    QObject::connect(d.Delete, &QAction::triggered, menu, [&d] {
        // Without a selection the line edit would delete the character after the cursor.
        if (QLineEdit *edit = d.FocusedEdit(); edit && edit->hasSelectedText())
            edit->del();
    });
    QObject::connect(d.SelectAll, &QAction::triggered, menu, [&d] {
        if (QLineEdit *edit = FieldEdit(d.Field))
            edit->selectAll();
    });
    // Refreshed just before each popup, since the focus, the selection and the clipboard change
    // between openings.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&d] { d.UpdateCommands(); });

    d.Form = AForm;
    // The edit menu's "安装程序目录" submenu starts empty; the show filter fills it.
    d.SetupDirs = AddConstantGroups(menu, [&d](const QString &AText) { d.PutIntoField(AText); });

    // Each INI section becomes a submenu, and each key=value line becomes an entry whose trimmed
    // key is the escaped caption and whose trimmed value is the status tip. Example: "Windows 98
    // SE=4.10.2222" shows "Windows 98 SE" with status tip "4.10.2222".
    const auto versionMenu = [AForm](const QString &AText, auto AOnChosen) {
        auto result = std::make_unique<QMenu>(AForm);
        TIniFile ini;
        ini.SetLines(AText.split(u'\n'));
        for (const QString &section : ini.Sections()) {
            QMenu *submenu = result->addMenu(MenuCaption(section));
            for (const TIniFile::TKeyValue &entry : ini.SectionValues(section)) {
                QAction *action = submenu->addAction(MenuCaption(entry.Key.trimmed()));
                action->setStatusTip(entry.Value.trimmed());
                QObject::connect(action, &QAction::triggered, submenu,
                                 [action, AOnChosen] { AOnChosen(action); });
            }
        }
        return result;
    };
    // The virtual hook is called only when an entry is chosen, after construction, so a deriving
    // window's override is reached.
    d.WindowsMenu = versionMenu(WindowsVersions, [this](QAction *AEntry) {
        WindowsVersionSelected(AEntry, FPrivate->VersionButton);
    });
    d.WindowsNTMenu = versionMenu(WindowsNTVersions, [this](QAction *AEntry) {
        WindowsNTVersionSelected(AEntry, FPrivate->VersionButton);
    });

    // Refreshes every registered "安装程序目录" submenu, those from CreateConstantsMenu included, on
    // each show of the window.
    d.ShowFilter = std::make_unique<TShowFilter>(AForm, [this] {
        for (const auto &[submenu, put] : FPrivate->SetupDirMenus)
            PopulateSetupDirs(submenu);
    });
}

QMenu *TfrmInnoBase::AddConstantGroups(QMenu *AMenu, std::function<void(const QString &)> APut)
{
    for (const TConstantGroup &group : ConstantGroups()) {
        QMenu *submenu = AMenu->addMenu(group.Title);
        // All group submenus share the single style held in TPrivate.
        submenu->setStyle(FPrivate->ConstantsStyle.get());
        submenu->setProperty(DescriptionOffsetProperty, group.DescriptionOffset);
        submenu->setMinimumWidth(group.MinimumWidth);
        for (const QString &caption : group.Captions) {
            QAction *action = submenu->addAction(MenuCaption(caption));
            // APut is copied into each entry's handler, so it must stay callable for as long as
            // the menu exists.
            QObject::connect(action, &QAction::triggered, submenu,
                             [APut, action] { APut(ConstantOf(action->text())); });
        }
    }
    QMenu *setupDirs = AMenu->addMenu(u"安装程序目录"_s);
    // Moved only after the loop above has copied APut into every handler. The pair lets the show
    // filter and PopulateSetupDirs find this submenu's target.
    FPrivate->SetupDirMenus.append({setupDirs, std::move(APut)});
    return setupDirs;
}

QMenu *TfrmInnoBase::CreateConstantsMenu(std::function<QWidget *()> AField)
{
    // Not kept in TPrivate; as a child of the window it is deleted with it.
    auto *menu = new QMenu(FPrivate->Form);
    QMenu *setupDirs = AddConstantGroups(
        menu, [AField](const QString &AText) { TPrivate::PutInto(AField(), AText); });
    // Filled at once, so the menu has [Dirs] names even when it is created after the window was
    // shown.
    PopulateSetupDirs(setupDirs);
    return menu;
}

TfrmInnoBase::~TfrmInnoBase()
{
    // The filter goes first so that no Show event reaches its lambda, which captures this. The
    // style is released last because the edit menu's constant submenus draw with it.
    FPrivate->ShowFilter.reset();
    FPrivate->WindowsNTMenu.reset();
    FPrivate->WindowsMenu.reset();
    FPrivate->EditMenu.reset();
    FPrivate->ConstantsStyle.reset();
}

// These members forward to namespace functions of the same name; the Kestrin:: qualifier is needed
// because the unqualified name inside a member would find the member itself.
QString TfrmInnoBase::InnoSetupDirFromRegistry() const
{
    return Kestrin::InnoSetupDirFromRegistry();
}

QString TfrmInnoBase::CommonAppData() const
{
    return Kestrin::CommonAppData();
}

QString TfrmInnoBase::UserAppData() const
{
    return Kestrin::UserAppData();
}

QString TfrmInnoBase::TempDir() const
{
    return Kestrin::TempDir();
}

QString TfrmInnoBase::HighlightInnoFile() const
{
    return Kestrin::HighlightInnoFile();
}

QString TfrmInnoBase::HighlightPasFile() const
{
    return Kestrin::HighlightPasFile();
}

int TfrmInnoBase::AppBuild() const
{
    return Kestrin::AppBuild();
}

TInnoScript &TfrmInnoBase::Script() const
{
    TMainRequests *main = MainRequests();
    // The assert fires only in debug builds; a release build falls through to the fallback below.
    Q_ASSERT_X(main, "TfrmInnoBase::Script", "no main window registered");
    if (!main) {
        // One static shared by every window that has no main window, so changes made to it persist
        // across calls.
        static TInnoScript detached;
        return detached;
    }
    return main->Script();
}

TInnoPreferences &TfrmInnoBase::Preferences() const
{
    TMainRequests *main = MainRequests();
    Q_ASSERT_X(main, "TfrmInnoBase::Preferences", "no main window registered");
    if (!main) {
        // Same fallback as Script: one static object shared across calls.
        static TInnoPreferences detached;
        return detached;
    }
    return main->Preferences();
}

QMenu *TfrmInnoBase::EditMenu() const
{
    return FPrivate->EditMenu.get();
}

void TfrmInnoBase::AttachEditMenu(QWidget *AField)
{
    if (!AField)
        return;
    QMenu *menu = FPrivate->EditMenu.get();
    const auto attach = [this, menu, AField](QWidget *AWidget) {
        // Qt::CustomContextMenu stops the widget's own menu and emits customContextMenuRequested
        // instead.
        AWidget->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(AWidget, &QWidget::customContextMenuRequested, menu,
                         [this, menu, AField, AWidget](const QPoint &APos) {
                             // The outer field is recorded even when its inner line edit was
                             // clicked, so the commands target the field as attached.
                             FPrivate->Field = AField;
                             menu->popup(AWidget->mapToGlobal(APos));
                         });
    };
    attach(AField);
    // The line edit inside a combo box or composite field would show its own menu otherwise.
    if (QLineEdit *edit = FieldEdit(AField); edit && edit != AField)
        attach(edit);
}

QMenu *TfrmInnoBase::WindowsVersionMenu() const
{
    return FPrivate->WindowsMenu.get();
}

QMenu *TfrmInnoBase::WindowsNTVersionMenu() const
{
    return FPrivate->WindowsNTMenu.get();
}

void TfrmInnoBase::AttachVersionMenu(QToolButton *AButton, bool ANT)
{
    if (!AButton)
        return;
    // Both menus serve every button of the window, so the button is remembered when it drops a
    // menu down rather than given the menu for good.
    QMenu *menu = ANT ? FPrivate->WindowsNTMenu.get() : FPrivate->WindowsMenu.get();
    QObject::connect(AButton, &QToolButton::clicked, menu, [this, menu, AButton] {
        // Recorded before the popup, so the hook learns the button the menu was last dropped from.
        FPrivate->VersionButton = AButton;
        // Pops up at the button's bottom-left corner.
        menu->popup(AButton->mapToGlobal(QPoint(0, AButton->height())));
    });
}

void TfrmInnoBase::PopulateSetupDirs(QMenu *AMenu)
{
    if (!AMenu)
        return;
    // Cleared before the main-window check, so without a main window the submenu ends up empty.
    AMenu->clear();
    if (!MainRequests())
        return;
    // A private list over the current lines: refreshing the script's own [Dirs] list would
    // destroy entries an open editor may still hold, and it is refreshed only on demand.
    TInnoScriptDirs dirs(nullptr);
    TNumberedLines body;
    // Takes the current lines of the script's [Dirs] section.
    Script().SectionStrings(TInnoScriptDir::SectionHeader(), body);
    dirs.Populate(body);
    QList<QString> names;
    // Collects the "Name" values of the parsed entries.
    dirs.PopulateStrings(names, u"Name", false);
    // Menus not registered by AddConstantGroups put into the field the edit menu was opened on.
    std::function<void(const QString &)> put = [&d = *FPrivate](const QString &AText) {
        d.PutIntoField(AText);
    };
    for (const auto &[submenu, submenuPut] : FPrivate->SetupDirMenus) {
        if (submenu == AMenu)
            put = submenuPut;
    }
    for (const QString &name : std::as_const(names)) {
        // The caption is escaped for display, while the status tip keeps the raw name that is
        // inserted. Example: "My & Dir" shows as "My & Dir" and inserts "My & Dir".
        QAction *action = AMenu->addAction(MenuCaption(name));
        action->setStatusTip(name);
        QObject::connect(action, &QAction::triggered, AMenu,
                         [put, action] { put(action->statusTip()); });
    }
}

void TfrmInnoBase::SelectComboText(QComboBox *ACombo, const QString &AText)
{
    if (!ACombo)
        return;
    // The first match wins. Example: items "Modern" and "Classic" with AText "classic" select
    // index 1.
    for (int i = 0; i < ACombo->count(); ++i) {
        if (ACombo->itemText(i).compare(AText, Qt::CaseInsensitive) == 0) {
            ACombo->setCurrentIndex(i);
            return;
        }
    }
    // Without a match, index -1 leaves no item selected.
    ACombo->setCurrentIndex(-1);
}

// Empty defaults for windows with no version fields.
void TfrmInnoBase::WindowsVersionSelected(QAction *, QToolButton *) {}

void TfrmInnoBase::WindowsNTVersionSelected(QAction *, QToolButton *) {}

} // namespace Kestrin
