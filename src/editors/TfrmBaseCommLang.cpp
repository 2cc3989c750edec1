/*
 * Base editor for script entries that adds a common page and a language page. The common page
 * holds Windows and NT version pairs plus the Pascal Check, BeforeInstall and AfterInstall combos,
 * and the language page holds one check box per language. The constructor builds the widgets.
 * PrepareLists fills the combos from the main window and rebuilds the language boxes from the
 * script's current entries. LoadEntries then fills and remembers the fields from the records, and
 * SaveEntries writes them back. Each version parameter is one "Windows,NT" string split over two
 * edits, and a version menu writes into the edit tied to its button.
 */
#include "editors/TfrmBaseCommLang.h"

#include "model/SectionLists.h"
#include "model/TInnoScript.h"
#include "widgets/TMainRequests.h"
#include "widgets/TQvLookupCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

namespace {

// Empty fields count as "0". For example, "4.1" and "" give "4.1,0", while two empty fields give
// "0,0", which is returned as an empty string.
QString ComposeVersion(const QLineEdit *AWindows, const QLineEdit *AWindowsNT)
{
    QString windows = AWindows->text().trimmed();
    QString nt = AWindowsNT->text().trimmed();
    if (windows.isEmpty())
        windows = u"0"_s;
    if (nt.isEmpty())
        nt = u"0"_s;
    const QString value = windows + u',' + nt;
    return value == u"0,0" ? QString() : value;
}

// Splits on commas and shows a "0" part as empty. For example, "0,5.0" fills "" and "5.0", and
// "4.1" fills "4.1" and "". Parts after the second are ignored.
void SplitVersion(const QString &AValue, QLineEdit *AWindows, QLineEdit *AWindowsNT)
{
    AWindows->clear();
    AWindowsNT->clear();
    const QStringList parts = AValue.split(u',');
    const auto part = [&](qsizetype AIndex) {
        return parts.size() > AIndex && parts[AIndex] != u"0" ? parts[AIndex] : QString();
    };
    AWindows->setText(part(0));
    AWindowsNT->setText(part(1));
}

} // namespace

TfrmBaseCommLang::TfrmBaseCommLang(std::unique_ptr<TInnoSectionList> ARecords,
                                   QList<TInnoSectionListItem *> &AList, QWidget *AParent)
    : TfrmBaseEdit(std::move(ARecords), AList, AParent)
{
    PageControl()->setTabText(PageControl()->indexOf(FlagsPage()), u"公用"_s);

    auto *versions = new QGroupBox(u"版本信息"_s, FlagsPage());
    auto *grid = new QGridLayout(versions);
    grid->addWidget(new QLabel(u"最低 Windows 版本"_s, versions), 0, 1);
    grid->addWidget(new QLabel(u"仅以下版本"_s, versions), 0, 2);
    grid->addWidget(new QLabel(u"Windows："_s, versions), 1, 0);
    grid->addWidget(new QLabel(u"Windows NT："_s, versions), 2, 0);
    // Each edit sits beside a down-arrow button whose menu is the Windows or NT version menu,
    // chosen by ANT. FVersionButtons maps the button to its edit, so the selection handlers know
    // which field to fill.
    const auto versionField = [&](const QString &AName, const QString &AHint, int ARow, int AColumn,
                                  bool ANT) {
        auto *holder = new QWidget(versions);
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *edit = new QLineEdit(holder);
        edit->setObjectName(AName);
        edit->setToolTip(AHint);
        AttachEditMenu(edit);
        auto *button = new QToolButton(holder);
        button->setObjectName(AName + u"Button"_s);
        button->setArrowType(Qt::DownArrow);
        AttachVersionMenu(button, ANT);
        FVersionButtons.insert(button, edit);
        row->addWidget(edit, 1);
        row->addWidget(button);
        grid->addWidget(holder, ARow, AColumn);
        return edit;
    };
    FMinWindows =
        versionField(u"cbMinWindows"_s, u"处理该条目所需最低 Windows 版本。"_s, 1, 1, false);
    FOnlyBelowWindows = versionField(u"cbOnlyBelowWindows"_s,
                                     u"仅当 Windows 版本低于该值时才处理此条目。"_s, 1, 2, false);
    FMinWindowsNT =
        versionField(u"cbMinWindowsNT"_s, u"处理该条目所需的最低 Windows NT 版本。"_s, 2, 1, true);
    FOnlyBelowWindowsNT = versionField(u"cbOnlyBelowWindowsNT"_s,
                                       u"仅当 Windows NT 版本低于该值时才处理此条目"_s, 2, 2, true);

    auto *pascal = new QGroupBox(u"Pascal 脚本"_s, FlagsPage());
    auto *form = new QGridLayout(pascal);
    // Editable lookup combos; their item lists are filled later, in PrepareLists.
    const auto codeField = [&](const QString &AName, const QString &ACaption, int ARow) {
        form->addWidget(new QLabel(ACaption, pascal), ARow, 0);
        auto *combo = new TQvLookupCombo(pascal);
        combo->setObjectName(AName);
        combo->SetAllowInput(true);
        AttachEditMenu(combo);
        form->addWidget(combo, ARow, 1);
        return combo;
    };
    FCheck = codeField(u"cbCheck"_s, u"选择："_s, 0);
    FBeforeInstall = codeField(u"cbBeforeInstall"_s, u"安装前："_s, 1);
    FAfterInstall = codeField(u"cbAfterInstall"_s, u"安装后："_s, 2);
    form->setColumnStretch(1, 1);

    auto *common = new QVBoxLayout(FlagsPage());
    common->addWidget(versions);
    common->addWidget(pascal);
    common->addStretch(1);

    QVBoxLayout *groupLayout = nullptr;
    // The language boxes are added later, by PrepareLists, into FLanguageLayout, in front of its
    // trailing stretch.
    AddListPage(u"语言"_s, u"选择语言"_s, FLanguageLayout, groupLayout);
}

TInnoCommonSectionList &TfrmBaseCommLang::CommLangRecords() const
{
    // Precondition: the subclass passed a TInnoCommonSectionList as its records, since the cast is
    // unchecked.
    return static_cast<TInnoCommonSectionList &>(Records());
}

QWidget *TfrmBaseCommLang::AddListPage(const QString &ACaption, const QString &AGroup,
                                       QVBoxLayout *&ABoxLayout, QVBoxLayout *&AGroupLayout)
{
    auto *page = new QWidget(PageControl());
    auto *group = new QGroupBox(AGroup, page);
    auto *scroll = new QScrollArea(group);
    scroll->setWidgetResizable(true);
    scroll->setMinimumSize(360, 200);
    auto *boxes = new QWidget(scroll);
    boxes->setAutoFillBackground(true);
    QPalette palette = boxes->palette();
    palette.setColor(QPalette::Window, Qt::white);
    boxes->setPalette(palette);
    ABoxLayout = new QVBoxLayout(boxes);
    ABoxLayout->setContentsMargins(6, 6, 6, 6);
    ABoxLayout->setSpacing(4);
    // The stretch is added first and BuildCheckBoxList inserts before it, so the boxes stay packed
    // at the top.
    ABoxLayout->addStretch(1);
    scroll->setWidget(boxes);
    AGroupLayout = new QVBoxLayout(group);
    AGroupLayout->addWidget(scroll, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group, 1);
    PageControl()->addTab(page, ACaption);
    return page;
}

void TfrmBaseCommLang::BuildCheckBoxList(TInnoSectionList &ANames, QVBoxLayout *ALayout,
                                         QList<QCheckBox *> &ABoxes,
                                         const std::function<void()> &AOnClick)
{
    // The old boxes are deleted first, so calling PrepareLists again rebuilds the list instead of
    // adding to it.
    qDeleteAll(ABoxes);
    ABoxes.clear();
    // A scratch list over the current lines: the document's own lists hold entries that the
    // main window's rows still point to.
    TNumberedLines body;
    Script().SectionStrings(ANames.GetSection(), body);
    ANames.Populate(body);
    QWidget *parent = ALayout->parentWidget();
    for (const TInnoSectionListItem *item : ANames.Items()) {
        auto *box = new QCheckBox(item->GetValue(u"Name"), parent);
        if (AOnClick)
            connect(box, &QCheckBox::clicked, this, AOnClick);
        // Inserted just before the trailing stretch, so the boxes keep script order.
        ALayout->insertWidget(ALayout->count() - 1, box);
        // The boxes are made while the dialog is being shown.
        box->show();
        ABoxes.append(box);
    }
}

// Each box becomes a flag of AParameter whose word is the box's caption, the entry's Name.
QList<TfrmBaseEdit::TFlagBox> TfrmBaseCommLang::ListFlags(const QList<QCheckBox *> &ABoxes,
                                                          const QString &AParameter)
{
    QList<TFlagBox> flags;
    for (QCheckBox *box : ABoxes)
        flags.append({box, AParameter, box->text()});
    return flags;
}

// Only fully checked boxes count, so a partly checked box is left out. For example, "en" checked
// and "de" partly checked give "en".
QString TfrmBaseCommLang::CheckedCaptions(const QList<QCheckBox *> &ABoxes)
{
    QStringList names;
    for (const QCheckBox *box : ABoxes) {
        if (box->checkState() == Qt::Checked)
            names.append(box->text());
    }
    return names.join(u' ').trimmed();
}

void TfrmBaseCommLang::PrepareLists()
{
    // Without main-window requests, the combos keep whatever items they already have.
    if (TMainRequests *main = MainRequests()) {
        QStringList functions;
        main->FillCheckFunctions(functions);
        FCheck->SetItems(functions);
        QStringList procedures;
        main->FillProcedures(procedures);
        FBeforeInstall->SetItems(procedures);
        main->FillProcedures(procedures);
        FAfterInstall->SetItems(procedures);
    }
    // A scratch, unparented language list, read before the base class prepares its own lists.
    TInnoScriptLanguages languages(nullptr);
    BuildCheckBoxList(languages, FLanguageLayout, FLanguages, {});
    TfrmBaseEdit::PrepareLists();
}

QString TfrmBaseCommLang::MinVersionText() const
{
    return ComposeVersion(FMinWindows, FMinWindowsNT);
}

void TfrmBaseCommLang::SetMinVersionText(const QString &AValue)
{
    SplitVersion(AValue, FMinWindows, FMinWindowsNT);
}

QString TfrmBaseCommLang::OnlyBelowText() const
{
    return ComposeVersion(FOnlyBelowWindows, FOnlyBelowWindowsNT);
}

void TfrmBaseCommLang::SetOnlyBelowText(const QString &AValue)
{
    SplitVersion(AValue, FOnlyBelowWindows, FOnlyBelowWindowsNT);
}

void TfrmBaseCommLang::LoadEntries()
{
    LoadTexts({{FCheck, u"Check"_s},
               {FBeforeInstall, u"BeforeInstall"_s},
               {FAfterInstall, u"AfterInstall"_s}});
    const QList<QString> versions =
        Records().GetCommonValues({u"MinVersion"_s, u"OnlyBelowVersion"_s});
    // The values come back in the order the names were asked, so index 0 is MinVersion and index 1
    // is OnlyBelowVersion.
    SetMinVersionText(versions[0]);
    SetOnlyBelowText(versions[1]);
    // Remembered after being filled, so SaveEntries can tell the user's edits from loaded values.
    for (const QLineEdit *edit :
         {FMinWindows, FMinWindowsNT, FOnlyBelowWindows, FOnlyBelowWindowsNT})
        RememberText(edit);
    LoadFlags(ListFlags(FLanguages, u"Languages"_s), true);
}

void TfrmBaseCommLang::SaveEntries()
{
    // A version pair is written only when one of its fields changed, so that an entry's
    // "4.1" is not rewritten as "4.1,0" by an editor the user merely confirmed.
    if (!TextUnchanged(FMinWindows) || !TextUnchanged(FMinWindowsNT))
        Records().SetCommonValue(u"MinVersion", MinVersionText());
    if (!TextUnchanged(FOnlyBelowWindows) || !TextUnchanged(FOnlyBelowWindowsNT))
        Records().SetCommonValue(u"OnlyBelowVersion", OnlyBelowText());
    SaveText(FCheck, u"Check"_s);
    SaveText(FBeforeInstall, u"BeforeInstall"_s);
    SaveText(FAfterInstall, u"AfterInstall"_s);
    SaveFlags(ListFlags(FLanguages, u"Languages"_s));
}

// The base handler runs first. The field is filled from the entry's status tip only when the
// button belongs to a Windows field and an entry was chosen.
void TfrmBaseCommLang::WindowsVersionSelected(QAction *AEntry, QToolButton *AButton)
{
    TfrmBaseEdit::WindowsVersionSelected(AEntry, AButton);
    QLineEdit *field = FVersionButtons.value(AButton);
    if (AEntry && (field == FMinWindows || field == FOnlyBelowWindows))
        field->setText(AEntry->statusTip());
}

// Same as WindowsVersionSelected, but limited to the two NT fields.
void TfrmBaseCommLang::WindowsNTVersionSelected(QAction *AEntry, QToolButton *AButton)
{
    TfrmBaseEdit::WindowsNTVersionSelected(AEntry, AButton);
    QLineEdit *field = FVersionButtons.value(AButton);
    if (AEntry && (field == FMinWindowsNT || field == FOnlyBelowWindowsNT))
        field->setText(AEntry->statusTip());
}

} // namespace Kestrin
