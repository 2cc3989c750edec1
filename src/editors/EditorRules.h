#pragma once

#include "editors/TfrmBaseCommLang.h"
#include "model/TInnoSectionList.h"
#include "widgets/TQvLookupCombo.h"

#include <QLabel>
#include <QString>

namespace Kestrin {

// The compiler takes BeforeInstall and AfterInstall only on entries that install something;
// types, components and tasks show the fields greyed, loaded and saved, so that a value a
// script already has stays as it is.
inline void DisableInstallProcedures(TfrmBaseCommLang &AEditor)
{
    AEditor.BeforeInstallField()->setEnabled(false);
    AEditor.AfterInstallField()->setEnabled(false);
    for (QLabel *label : AEditor.FlagsPage()->findChildren<QLabel *>()) {
        if (label->text() == QStringView(u"安装前：") || label->text() == QStringView(u"安装后："))
            label->setEnabled(false);
    }
}

} // namespace Kestrin
