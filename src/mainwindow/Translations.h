#pragma once

namespace Kestrin {

// Qt's own texts (standard buttons, file dialogs, input dialogs) in the interface's language,
// Chinese, from the Qt translations the set-up installs; English where they are missing.
void InstallQtTranslations();

} // namespace Kestrin
