#pragma once

namespace Kestrin {

// What the editor's program sets up before its first window: its name (the window title
// names the program itself, once), the icons and Qt's own texts in Chinese.
void SetUpApplication();

// Qt's own texts (standard buttons, file dialogs, input dialogs) in the interface's language,
// Chinese, from the Qt translations the set-up installs; English where they are missing.
void InstallQtTranslations();

} // namespace Kestrin
