// The preferences commands: the preferences dialog at the page each one names, and what the
// window applies again after the dialog was closed with OK.

#include "mainwindow/TfrmMain.h"

#include "environment/TInnoPreferences.h"
#include "environment/TfrmPreferences.h"
#include "widgets/TUserDialogs.h"

#include <QMenu>

namespace Kestrin {

// Registers the preferences commands, each opening the preferences dialog at a named page and
// acting only when ShowPreferences returns true. The general and editor commands save the
// preferences to the settings file and then reapply them to the window. The two highlighting
// commands do not save, and they reapply editor settings before reloading the highlighters. The
// code-signing command ignores the dialog's result. CreatePreferencesMenu places two of these
// commands in the Tools menu.
void TfrmMain::CreatePreferencesActions()
{
    const auto add = [this](const char *AName, const QString &ACaption, const char *AIcon,
                            auto AHandler) {
        return AddAction(AName, ACaption, AIcon, {}, AHandler);
    };
    // Shared by the two commands that save. A failed save only shows its error text, and the
    // calling command still goes on to reapply the settings.
    const auto savePreferences = [this] {
        const TResult saved = FPreferences->SavePreferences(SettingsFile());
        if (!saved)
            UserDialogs().Error(this, saved.ErrorText());
    };
    // An empty page name opens the dialog without choosing a page. This command also reapplies the
    // tab position and the list font size, which the editor-options command leaves alone.
    add("actPreferences", QStringLiteral("偏好设置"), "preferences", [this, savePreferences] {
        if (!ShowPreferences(QString(), this))
            return;
        savePreferences();
        LoadHighlighters();
        ApplyAllEditorSettings();
        ApplyTabPosition();
        ApplyListFontSize();
    });
    add("actEditorOptions", QStringLiteral("编辑器选项"), nullptr, [this, savePreferences] {
        if (!ShowPreferences(QStringLiteral("编辑器选项"), this))
            return;
        savePreferences();
        LoadHighlighters();
        ApplyAllEditorSettings();
    });
    add("actScriptSyntaxHighlighting", QStringLiteral("语法高亮"), nullptr, [this] {
        if (!ShowPreferences(QStringLiteral("Inno Setup Highlighting"), this))
            return;
        ApplyAllEditorSettings();
        LoadHighlighters();
    });
    add("actCodeSyntaxHighlighting", QStringLiteral("语法高亮"), nullptr, [this] {
        if (!ShowPreferences(QStringLiteral("Pascal Highlighting"), this))
            return;
        ApplyAllEditorSettings();
        LoadHighlighters();
    });
    // The tools are in their store once the dialog closes, whichever way.
    add("actConfigureCodeSigningTools", QStringLiteral("配置代码签名工具"), nullptr,
        [this] { ShowPreferences(QStringLiteral("Code Signing"), this); });
}

void TfrmMain::CreatePreferencesMenu(QMenu &ATools)
{
    // Only two of the five preferences commands are placed in the Tools menu here.
    AddActions(ATools, {"", "actConfigureCodeSigningTools", "", "actPreferences"});
}

} // namespace Kestrin
