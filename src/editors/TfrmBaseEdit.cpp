/*
 * Builds the shared frame of the entry editors: it wraps the entries in a non-owning list and
 * makes the title band, pages, buttons, and the directory and permission menus. At the first show
 * it calls PrepareLists and then LoadEntries once. OK runs ValidateEntries and then SaveEntries a
 * single time. The text and flag helpers record each field's text and each box's state as loaded,
 * and write back only those that differ, so untouched values keep each entry's own setting.
 */
#include "editors/TfrmBaseEdit.h"

#include "widgets/TDialogFrame.h"

#include "model/ScriptHelpers.h"
#include "model/TInnoScript.h"
#include "model/TInnoSectionList.h"
#include "model/TInnoSectionListItem.h"
#include "widgets/TQvLookupCombo.h"
#include "widgets/TUserDialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

namespace {

// One row of the permissions menu: a caption and the prefix of its permission words.
struct TPermissionGroup
{
    QString Caption;
    QString Prefix;
};

const QList<TPermissionGroup> &PermissionGroups()
{
    // The six groups appear in the menu in this order.
    static const QList<TPermissionGroup> groups = {
        {u"内置 Administrators 用户组"_s, u"admins"_s}, {u"Authenticated 用户组"_s, u"authusers"_s},
        {u"Everyone 用户组"_s, u"everyone"_s},          {u"内置 Power 用户组"_s, u"powerusers"_s},
        {u"本地 SYSTEM 用户"_s, u"system"_s},           {u"内置 Users 用户组"_s, u"users"_s},
    };
    return groups;
}

QLineEdit *LineEditOf(const QWidget *AField)
{
    // The widget itself if it is a line edit; otherwise the first line edit inside it. Null when
    // there is neither.
    if (auto *edit = qobject_cast<QLineEdit *>(const_cast<QWidget *>(AField)))
        return edit;
    return AField ? AField->findChild<QLineEdit *>() : nullptr;
}

} // namespace

TfrmBaseEdit::TfrmBaseEdit(std::unique_ptr<TInnoSectionList> ARecords,
                           QList<TInnoSectionListItem *> &AList, QWidget *AParent)
    : QDialog(AParent),
      TfrmInnoBase(this),
      FRecords(std::move(ARecords))
{
    // The list must not own its items, since the caller keeps ownership of the entries.
    Q_ASSERT(FRecords && !FRecords->OwnsItems());
    const TDialogFrame frame = TDialogFrame::Build(*this, u"PageControl2"_s);
    FMainTitle = frame.MainTitle;
    FSubTitle = frame.SubTitle;
    FPageControl = frame.PageControl;
    FOkButton = frame.OkButton;
    FCancelButton = frame.CancelButton;
    FTabFlags = new QWidget(FPageControl);
    FTabFlags->setObjectName(u"tabFlags"_s);
    // The details tab is added here; subclasses place pages in front of it with AddOwnPage.
    FPageControl->addTab(FTabFlags, u"详情"_s);

    // The lambda reads FDirsMenu only when it is called, which is after this assignment has run.
    FDirsMenu = CreateConstantsMenu([this] { return TQvLookupCombo::PopupComponent(FDirsMenu); });
    FDirsMenu->setObjectName(u"popupDirs"_s);
    CreatePermissionsMenu();

    // For a new entry, the editor creates one and hands it to the caller through AList.
    if (AList.isEmpty())
        AList.append(FRecords->NewItem());
    // Afterwards the list holds exactly AList's entries, in AList's order.
    FRecords->Clear();
    for (TInnoSectionListItem *item : std::as_const(AList))
        FRecords->Append(item);
}

TfrmBaseEdit::~TfrmBaseEdit() = default;

void TfrmBaseEdit::CreatePermissionsMenu()
{
    FPermissionsMenu = new QMenu(this);
    FPermissionsMenu->setObjectName(u"popupPermissions"_s);
    for (const TPermissionGroup &group : PermissionGroups()) {
        QMenu *submenu = FPermissionsMenu->addMenu(group.Caption);
        submenu->setMinimumWidth(150);
        for (const char *level : {"full", "modify", "readexec"}) {
            // Each item reads prefix-level, for example "admins-full" or "users-readexec".
            QAction *action = submenu->addAction(group.Prefix + u'-' + QLatin1StringView(level));
            connect(action, &QAction::triggered, this,
                    [this, action] { PermissionSelected(action->text().remove(u'&')); });
        }
    }
}

int TfrmBaseEdit::Execute()
{
    return exec() == QDialog::Accepted ? 1 : 2;
}

QWidget *TfrmBaseEdit::AddOwnPage(const QString &ACaption)
{
    auto *page = new QWidget(FPageControl);
    // FOwnPages keeps own pages in creation order: the first goes to index 0, the second to 1, and
    // the framework tabs shift right.
    FPageControl->insertTab(FOwnPages++, page, ACaption);
    // The first page stays current while pages are being added.
    FPageControl->setCurrentIndex(0);
    return page;
}

QCheckBox *TfrmBaseEdit::Box(const QString &AName) const
{
    return findChild<QCheckBox *>(AName);
}

QLineEdit *TfrmBaseEdit::AddTextField(QFormLayout *AForm, const QString &AName,
                                      const QString &ACaption)
{
    auto *edit = new QLineEdit(AForm->parentWidget());
    edit->setObjectName(AName);
    AttachEditMenu(edit);
    AForm->addRow(ACaption, edit);
    return edit;
}

QLabel *TfrmBaseEdit::AddFlagSummary(QFormLayout *AForm, int AMinimumWidth)
{
    auto *summary = new QLabel(AForm->parentWidget());
    summary->setObjectName(u"lblSelectedFlags"_s);
    summary->setWordWrap(true);
    summary->setMinimumWidth(AMinimumWidth);
    AForm->addRow(u"标志："_s, summary);
    return summary;
}

QTabWidget *TfrmBaseEdit::AddFlagPages(QWidget *AParent, const QStringList &ACaptions,
                                       QList<QGridLayout *> &AGrids)
{
    auto *pages = new QTabWidget(AParent);
    for (const QString &caption : ACaptions) {
        auto *page = new QWidget(pages);
        auto *grid = new QGridLayout(page);
        grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        AGrids.append(grid);
        pages->addTab(page, caption);
    }
    return pages;
}

QCheckBox *TfrmBaseEdit::AddFlagBox(QGridLayout *AGrid, const char *AName, const QString &ACaption)
{
    auto *box = new QCheckBox(ACaption, AGrid->parentWidget());
    box->setObjectName(QLatin1StringView(AName));
    // Counts what the grid holds, so the grid must contain only boxes placed here. Example: the
    // fifth box, with count 4, goes to row 2, column 0.
    const int index = AGrid->count();
    AGrid->addWidget(box, index / 2, index % 2);
    return box;
}

void TfrmBaseEdit::showEvent(QShowEvent *AEvent)
{
    // Preparation runs only once, so showing the dialog again does not reload the entries and
    // discard the user's edits.
    if (!FPrepared) {
        FPrepared = true;
        // Reading the document's lists re-links its lines, which must not mark it modified.
        TInnoScript &script = Script();
        const bool changed = script.Changed();
        // The lists and boxes must exist before LoadEntries fills them.
        PrepareLists();
        LoadEntries();
        script.SetChanged(changed);
        FPageControl->setCurrentIndex(0);
    }
    QDialog::showEvent(AEvent);
}

void TfrmBaseEdit::accept()
{
    // Guards against a second accept, which would save the entries twice.
    if (FSaved)
        return;
    QStringList messages;
    ValidateEntries(messages);
    if (!messages.isEmpty()) {
        // Only the first message is shown, and the dialog stays open.
        UserDialogs().Message(this, messages.constFirst());
        return;
    }
    // The flag is set before saving, so a nested accept returns at once.
    FSaved = true;
    SaveEntries();
    QDialog::accept();
}

void TfrmBaseEdit::ValidateEntries(QStringList &) {}

void TfrmBaseEdit::PermissionSelected(const QString &) {}

QString TfrmBaseEdit::FieldText(const QWidget *AField)
{
    const QLineEdit *edit = LineEditOf(AField);
    return edit ? edit->text() : QString();
}

void TfrmBaseEdit::SetFieldText(QWidget *AField, const QString &AText)
{
    // The combo is checked first: it holds a line edit but uses its own SetText.
    if (auto *combo = qobject_cast<TQvLookupCombo *>(AField))
        combo->SetText(AText);
    else if (QLineEdit *edit = LineEditOf(AField))
        edit->setText(AText);
}

void TfrmBaseEdit::LoadText(QWidget *AField, const QString &AParameter)
{
    // The value all entries share, or empty when they differ.
    SetFieldText(AField, Records().GetCommonValue(AParameter));
    RememberText(AField);
}

void TfrmBaseEdit::LoadTexts(const QList<std::pair<QWidget *, QString>> &AFields)
{
    QList<QString> names;
    for (const auto &[field, parameter] : AFields)
        names.append(parameter);
    // The values come back in the same order as the names, one per field.
    const QList<QString> values = Records().GetCommonValues(names);
    for (qsizetype i = 0; i < AFields.size(); ++i) {
        SetFieldText(AFields[i].first, values[i]);
        RememberText(AFields[i].first);
    }
}

void TfrmBaseEdit::RememberText(const QWidget *AField)
{
    // Stores the text as the widget shows it, so it becomes the baseline TextUnchanged compares
    // against.
    FLoadedTexts.insert(AField, FieldText(AField));
}

bool TfrmBaseEdit::TextUnchanged(const QWidget *AField) const
{
    const auto loaded = FLoadedTexts.constFind(AField);
    // A field that was never loaded counts as changed, so SaveText always writes it.
    return loaded != FLoadedTexts.constEnd() && *loaded == FieldText(AField);
}

bool TfrmBaseEdit::RequiredFieldMissing(const QWidget *AField, QStringView AParameter) const
{
    // Cases: entries differ, field blank and untouched gives false. A shared empty value gives
    // true. A blank the user typed gives true.
    return FieldText(AField).trimmed().isEmpty() &&
           !(TextUnchanged(AField) && !Records().IsCommonProperty(AParameter));
}

void TfrmBaseEdit::SaveText(QWidget *AField, const QString &AParameter)
{
    if (!TextUnchanged(AField))
        Records().SetCommonValue(AParameter, FieldText(AField));
}

void TfrmBaseEdit::LoadFlags(const QList<TFlagBox> &ABoxes, bool ACycle)
{
    auto &records = static_cast<TInnoCommonSectionList &>(Records());
    QHash<QString, QList<qsizetype>> byParameter;
    // Boxes are grouped by parameter, so each parameter's word list is read once.
    for (qsizetype i = 0; i < ABoxes.size(); ++i)
        byParameter[ABoxes[i].Parameter].append(i);
    for (auto it = byParameter.cbegin(); it != byParameter.cend(); ++it) {
        QList<QString> flags;
        for (const qsizetype index : it.value())
            flags.append(ABoxes[index].Flag);
        const QList<TInnoPropertyState> states =
            records.CommonDelimitedPropertyStates(it.key(), flags, u" ");
        for (qsizetype i = 0; i < flags.size(); ++i) {
            QCheckBox *box = ABoxes[it.value()[i]].Box;
            const Qt::CheckState state = PropertyStateToCheckState(states[i]);
            // Only a mixed box is made three-state. Clicking a two-state box never produces mixed.
            box->setTristate(state == Qt::PartiallyChecked);
            box->setCheckState(state);
            // This is the baseline FlagUnchanged compares against.
            FLoadedStates.insert(box, int(state));
            if (state == Qt::PartiallyChecked && !ACycle) {
                // Mixed is where the box starts, not a state the user can come back to.
                connect(box, &QCheckBox::stateChanged, box, [box](int AState) {
                    if (AState != Qt::PartiallyChecked)
                        box->setTristate(false);
                });
            }
        }
    }
}

bool TfrmBaseEdit::FlagUnchanged(const QCheckBox *ABox) const
{
    const auto loaded = FLoadedStates.constFind(ABox);
    // A box never loaded counts as changed.
    return loaded != FLoadedStates.constEnd() && *loaded == int(ABox->checkState());
}

void TfrmBaseEdit::SaveFlags(const QList<TFlagBox> &ABoxes)
{
    auto &records = static_cast<TInnoCommonSectionList &>(Records());
    for (const TFlagBox &flag : ABoxes) {
        // A box still in its loaded state, including mixed, leaves every entry's word as it was.
        if (!FlagUnchanged(flag.Box))
            records.SetDelimitedPoperty(flag.Parameter, flag.Flag, u" ",
                                        CheckStateToPropertyState(flag.Box->checkState()));
    }
}

} // namespace Kestrin
