/*
 * Builds the modal Find dialog and, as TTextReplaceDialog, its Replace variant. The four-argument
 * constructor lays out a white title panel, a grid of text fields, the option and direction boxes,
 * and OK and Cancel; the replace dialog adds its row to the same grid. The accessors convert
 * between the check and radio boxes and plain values, and between the drop-down lists and history
 * strings of at most ten lines joined with CR LF. On OK, done runs FormCloseQuery, which moves the
 * entered search text to the top of its list before the caller reads it.
 */
#include "mainwindow/TTextSearchDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Kestrin {

namespace {

// Caps the number of items that History puts out, not the number a drop-down holds.
constexpr int HistoryLength = 10;

QWidget *TitlePanel(QWidget *AParent, const QString &ATitle, const QString &ASubtitle)
{
    auto *panel = new QWidget(AParent);
    // Auto-fill is needed for the white palette to paint the panel's background.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    auto *title = new QLabel(ATitle, panel);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *subtitle = new QLabel(ASubtitle, panel);
    // Sets the subtitle in below the bold title.
    subtitle->setIndent(12);
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    return panel;
}

QCheckBox *NewCheckBox(QWidget *AParent, const QString &AName, const QString &ACaption)
{
    auto *box = new QCheckBox(ACaption, AParent);
    box->setObjectName(AName);
    return box;
}

} // namespace

// Delegates with the Find captions; TTextReplaceDialog calls the same constructor with its own.
TTextSearchDialog::TTextSearchDialog(QWidget *AParent)
    : TTextSearchDialog(AParent, QStringLiteral("查找文本"), QStringLiteral("查找文本"),
                        QStringLiteral("请在下面输入要查找的详情..."))
{
}

TTextSearchDialog::TTextSearchDialog(QWidget *AParent, const QString &ACaption,
                                     const QString &ATitle, const QString &ASubtitle)
    : QDialog(AParent),
      TfrmInnoBase(this)
{
    setWindowTitle(ACaption);

    FSearchText = NewHistoryCombo(this, QStringLiteral("cbSearchText"));
    auto *searchLabel = new QLabel(QStringLiteral("查找内容(&S)："), this);
    searchLabel->setBuddy(FSearchText);
    // Kept as FFields, so TTextReplaceDialog can add row 1 through FieldsLayout.
    FFields = new QGridLayout;
    FFields->addWidget(searchLabel, 0, 0);
    FFields->addWidget(FSearchText, 0, 1);
    // Only the field column widens.
    FFields->setColumnStretch(1, 1);

    auto *options = new QGroupBox(QStringLiteral("选项"), this);
    options->setObjectName(QStringLiteral("gbSearchOptions"));
    FCaseSensitive = NewCheckBox(options, QStringLiteral("cbSearchCaseSensitive"),
                                 QStringLiteral("区分大小写(&A)"));
    FWholeWords =
        NewCheckBox(options, QStringLiteral("cbSearchWholeWords"), QStringLiteral("全字匹配(&W)"));
    FFromCursor = NewCheckBox(options, QStringLiteral("cbSearchFromCursor"),
                              QStringLiteral("从插入符号搜索(&C)"));
    FSelectedOnly = NewCheckBox(options, QStringLiteral("cbSearchSelectedOnly"),
                                QStringLiteral("仅所选文本(&S)"));
    FRegularExpression = NewCheckBox(options, QStringLiteral("cbRegularExpression"),
                                     QStringLiteral("正则表达式(&R)"));
    auto *optionsLayout = new QVBoxLayout(options);
    for (QCheckBox *box :
         {FCaseSensitive, FWholeWords, FFromCursor, FSelectedOnly, FRegularExpression})
        optionsLayout->addWidget(box);

    auto *direction = new QGroupBox(QStringLiteral("方向"), this);
    direction->setObjectName(QStringLiteral("rgSearchDirection"));
    FForward = new QRadioButton(QStringLiteral("向前(&F)"), direction);
    FBackward = new QRadioButton(QStringLiteral("向后(&B)"), direction);
    // Forward is the default; SetSearchBackwards checks one button, and since both share a parent
    // the other unchecks.
    FForward->setChecked(true);
    auto *directionLayout = new QVBoxLayout(direction);
    directionLayout->addWidget(FForward);
    directionLayout->addWidget(FBackward);
    directionLayout->addStretch();

    auto *groups = new QHBoxLayout;
    // Options and direction share the width 3 to 2.
    groups->addWidget(options, 3);
    groups->addWidget(direction, 2);

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    // The default button, so Enter in a field accepts the dialog.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *body = new QVBoxLayout;
    body->addLayout(FFields);
    body->addLayout(groups);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TitlePanel(this, ATitle, ASubtitle));
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addWidget(rule);
    layout->addLayout(body);
    body->setContentsMargins(11, 6, 11, 11);
    // The dialog takes the size of its layout and cannot be resized; 400 pixels is its least
    // width.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(400);

    AttachEditMenu(FSearchText);
    FSearchText->setFocus();
}

TTextSearchDialog::~TTextSearchDialog() = default;

QComboBox *TTextSearchDialog::NewHistoryCombo(QWidget *AParent, const QString &AName)
{
    auto *combo = new QComboBox(AParent);
    combo->setObjectName(AName);
    combo->setEditable(true);
    // The list changes only on OK, by the history rule; Enter must not add to it on its own.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // At least 30 characters wide, however short the items are.
    combo->setMinimumContentsLength(30);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

bool TTextSearchDialog::SearchBackwards() const
{
    return FBackward->isChecked();
}

void TTextSearchDialog::SetSearchBackwards(bool AValue)
{
    (AValue ? FBackward : FForward)->setChecked(true);
}

bool TTextSearchDialog::SearchCaseSensitive() const
{
    return FCaseSensitive->isChecked();
}

void TTextSearchDialog::SetSearchCaseSensitive(bool AValue)
{
    FCaseSensitive->setChecked(AValue);
}

bool TTextSearchDialog::SearchFromCursor() const
{
    return FFromCursor->isChecked();
}

void TTextSearchDialog::SetSearchFromCursor(bool AValue)
{
    FFromCursor->setChecked(AValue);
}

bool TTextSearchDialog::SearchInSelectionOnly() const
{
    return FSelectedOnly->isChecked();
}

void TTextSearchDialog::SetSearchInSelectionOnly(bool AValue)
{
    FSelectedOnly->setChecked(AValue);
}

bool TTextSearchDialog::SearchRegularExpression() const
{
    return FRegularExpression->isChecked();
}

void TTextSearchDialog::SetSearchRegularExpression(bool AValue)
{
    FRegularExpression->setChecked(AValue);
}

bool TTextSearchDialog::SearchWholeWords() const
{
    return FWholeWords->isChecked();
}

void TTextSearchDialog::SetSearchWholeWords(bool AValue)
{
    FWholeWords->setChecked(AValue);
}

QString TTextSearchDialog::SearchText() const
{
    // For an editable drop-down this is the edit text as typed, whether or not it is in the list.
    return FSearchText->currentText();
}

void TTextSearchDialog::SetSearchText(const QString &AValue)
{
    SetComboText(FSearchText, AValue);
}

QString TTextSearchDialog::SearchTextHistory() const
{
    return History(FSearchText);
}

void TTextSearchDialog::SetSearchTextHistory(const QString &AValue)
{
    SetHistory(FSearchText, AValue);
}

QString TTextSearchDialog::History(const QComboBox *ACombo)
{
    QStringList items;
    // Example: with twelve items, only the first ten are joined, most recent first, as
    // "a\r\nb\r\n…".
    for (int i = 0; i < ACombo->count() && i < HistoryLength; ++i)
        items.append(ACombo->itemText(i));
    return items.join(QStringLiteral("\r\n"));
}

void TTextSearchDialog::SetHistory(QComboBox *ACombo, const QString &AValue)
{
    // Filling the list of an editable drop-down would put its first item into the edit field.
    const QString text = ACombo->currentText();
    ACombo->clear();
    // Example: "a\r\nb\r\n" splits into "a\r", "b\r" and "", which yields the items "a" and "b".
    QStringList lines = AValue.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // As with a list of lines: a line break ends the last line instead of starting an empty one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    ACombo->addItems(lines);
    // Puts back the edit text saved before clear.
    SetComboText(ACombo, text);
}

void TTextSearchDialog::SetComboText(QComboBox *ACombo, const QString &AValue)
{
    // With no current item, the edit text stands alone and is not tied to a history entry.
    ACombo->setCurrentIndex(-1);
    ACombo->setEditText(AValue);
}

void TTextSearchDialog::MoveTextToTop(QComboBox *ACombo)
{
    const QString text = ACombo->currentText();
    if (text.isEmpty())
        return;
    // MatchFixedString compares without case, so an entry that differs only in case gives way to
    // the new spelling: with "Foo" in the list and "foo" entered, "foo" ends up on top.
    const int index = ACombo->findText(text, Qt::MatchFixedString);
    if (index >= 0)
        ACombo->removeItem(index);
    // The drop-down itself can grow past ten items; History trims the list to ten on read.
    ACombo->insertItem(0, text);
    SetComboText(ACombo, text);
}

void TTextSearchDialog::FormCloseQuery()
{
    MoveTextToTop(FSearchText);
}

void TTextSearchDialog::done(int AResult)
{
    // Only OK updates the lists; Cancel leaves them as they were.
    if (AResult == QDialog::Accepted)
        FormCloseQuery();
    // The base done then closes the dialog with AResult, which ends exec.
    QDialog::done(AResult);
}

TTextReplaceDialog::TTextReplaceDialog(QWidget *AParent)
    : TTextSearchDialog(AParent, QStringLiteral("替换文本"), QStringLiteral("查找和替换"),
                        QStringLiteral("请在下面输入查找和替换详情..."))
{
    FReplaceText = NewHistoryCombo(this, QStringLiteral("cbReplaceText"));
    auto *label = new QLabel(QStringLiteral("替换为(&R)："), this);
    label->setBuddy(FReplaceText);
    // Row 1, under the search row, in the grid built by the base constructor.
    FieldsLayout()->addWidget(label, 1, 0);
    FieldsLayout()->addWidget(FReplaceText, 1, 1);
    AttachEditMenu(FReplaceText);
}

QString TTextReplaceDialog::ReplaceText() const
{
    return FReplaceText->currentText();
}

void TTextReplaceDialog::SetReplaceText(const QString &AValue)
{
    SetComboText(FReplaceText, AValue);
}

QString TTextReplaceDialog::ReplaceTextHistory() const
{
    return History(FReplaceText);
}

void TTextReplaceDialog::SetReplaceTextHistory(const QString &AValue)
{
    SetHistory(FReplaceText, AValue);
}

void TTextReplaceDialog::FormCloseQuery()
{
    // The search text moves to the top first, then the replace text.
    TTextSearchDialog::FormCloseQuery();
    MoveTextToTop(FReplaceText);
}

} // namespace Kestrin
