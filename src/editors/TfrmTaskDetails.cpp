/*
 * Builds the dialog that edits [Tasks] entries on a base dialog that supplies the other pages and
 * a TInnoScriptTasks record list created by the constructor. Its own page holds name, description
 * and group description fields plus a grid of flag boxes from a fixed table. ValidateEntries,
 * LoadEntries and SaveEntries each run the base first and then handle these fields.
 */
#include "editors/TfrmTaskDetails.h"

#include "editors/EditorRules.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

namespace {

// Name is the check box's object name, Caption its label, and Flag the word tied to it under the
// Flags parameter.
struct TTaskFlagRow
{
    const char *Name;
    QString Caption;
    QString Flag;
};

const QList<TTaskFlagRow> &TaskFlagRows()
{
    // Row order sets the order of the boxes in FFlags, and with it the order in which the flags
    // are written.
    static const QList<TTaskFlagRow> rows = {
        {"cbExclusive", u"相互排斥"_s, u"exclusive"_s},
        {"cbUnchecked", u"未选中"_s, u"unchecked"_s},
        {"cbRestart", u"重新启动"_s, u"restart"_s},
        {"cbCheckedOnce", u"选中一次"_s, u"checkedonce"_s},
        {"cbDontInheritCheck", u"不继承上级选择"_s, u"dontinheritcheck"_s},
        {"cbCheckableAlone", u"可单独选择"_s, u"checkablealone"_s},
    };
    return rows;
}

} // namespace

TfrmTaskDetails::TfrmTaskDetails(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
    : TfrmBaseCommLangComp(std::make_unique<TInnoScriptTasks>(nullptr, false), AList, AParent)
{
    setWindowTitle(u"任务"_s);
    MainTitle()->setText(u"任务详情"_s);
    SubTitle()->setText(u"添加/编辑 任务详情"_s);

    QWidget *page = AddOwnPage(u"任务"_s);
    auto *details = new QGroupBox(u"详情"_s, page);
    auto *form = new QFormLayout(details);
    FName = AddTextField(form, u"edtName"_s, u"名称："_s);
    FDescription = AddTextField(form, u"edtDescription"_s, u"描述："_s);
    FDescription->setMinimumWidth(300);
    FGroupDescription = AddTextField(form, u"edtGroupDescription"_s, u"程序组描述："_s);

    auto *flagGroup = new QGroupBox(u"标志"_s, page);
    auto *grid = new QGridLayout(flagGroup);
    for (const TTaskFlagRow &row : TaskFlagRows()) {
        QCheckBox *box = AddFlagBox(grid, row.Name, row.Caption);
        FFlags.append({box, u"Flags"_s, row.Flag});
    }

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(details);
    layout->addWidget(flagGroup);
    layout->addStretch(1);

    DisableInstallProcedures(*this);
}

TfrmTaskDetails::~TfrmTaskDetails() = default;

// The cast holds because the list handed to the base in the constructor is a TInnoScriptTasks.
TInnoScriptTasks &TfrmTaskDetails::TaskList() const
{
    return static_cast<TInnoScriptTasks &>(Records());
}

void TfrmTaskDetails::ValidateEntries(QStringList &AMessages)
{
    TfrmBaseCommLangComp::ValidateEntries(AMessages);
    // Name and Description are required; the group description is optional, so it gets no check.
    if (RequiredFieldMissing(FName, u"Name"))
        AMessages.append(u"Please enter a task \"Name\" value"_s);
    if (RequiredFieldMissing(FDescription, u"Description"))
        AMessages.append(u"Please enter a task \"Description\" value"_s);
}

void TfrmTaskDetails::LoadEntries()
{
    TfrmBaseCommLangComp::LoadEntries();
    LoadTexts({{FName, u"Name"_s},
               {FDescription, u"Description"_s},
               {FGroupDescription, u"GroupDescription"_s}});
    LoadFlags(FFlags, true);
}

void TfrmTaskDetails::SaveEntries()
{
    // The base's values are saved first, then the three text fields, then the flags in FFlags
    // order.
    TfrmBaseCommLangComp::SaveEntries();
    SaveText(FName, u"Name"_s);
    SaveText(FDescription, u"Description"_s);
    SaveText(FGroupDescription, u"GroupDescription"_s);
    SaveFlags(FFlags);
}

// Runs the dialog on the stack and returns Execute's result; the dialog is destroyed on return.
int EditTasks(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
{
    TfrmTaskDetails editor(AList, AParent);
    return editor.Execute();
}

} // namespace Kestrin
