/*
 * Builds a Pascal-script MsgBox call from a typed message, a chosen type, a chosen button set,
 * checked results and an embedding. The static tables TypeRows, ButtonsRows and ResultRows hold
 * the code words, and the constructor fills FTypes, FButtons and FResults in table order, so
 * widget i always matches row i. rbOkClick enables only the result boxes that the chosen buttons
 * can return. cbResultOkClick allows just one checked result unless the call is embedded in a
 * case. GetCode reads all the widgets and returns CR-separated code plus a caret offset.
 * ShowMessageBoxExpert runs the dialog and calls GetCode only after OK.
 */
#include "editors/TfrmExpertMsgBox.h"

#include "widgets/TDialogFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

namespace {

// The only line separator of the generated code; the code editor turns it into its own.
constexpr QChar CR = u'\r';

// The values equal the row indices of FEmbed's items, which are added in the same order, so
// currentRow() can be compared with them directly.
enum TEmbedding { emMessageOnly, emIf, emIfNot, emCase };

// Name becomes the radio's object name, Code is the constant written into the call, Icon is used
// by the test box and Picture is the sign drawn beside the radio.
struct TTypeRow
{
    const char *Name;
    QString Caption;
    QString Code;
    QMessageBox::Icon Icon;
    QStyle::StandardPixmap Picture;
};

// Results lists the result codes these buttons can return; rbOkClick enables exactly the result
// boxes whose Code appears here. Its order does not affect the output, because ResultList follows
// ResultRows.
struct TButtonsRow
{
    const char *Name;
    QString Caption;
    QString Code;
    QMessageBox::StandardButtons Buttons;
    QStringList Results;
};

// Row i belongs to FResults[i]; ResultList writes the checked codes in this table's order.
struct TResultRow
{
    const char *Name;
    QString Caption;
    QString Code;
};

// The installer's "error" type shows the warning sign, its "critical error" the error sign.
const QList<TTypeRow> &TypeRows()
{
    // A function-local static is built once on first use, so the returned reference stays valid
    // for the program's lifetime.
    static const QList<TTypeRow> rows = {
        {"RadioButton1", u"信息"_s, u"mbInformation"_s, QMessageBox::Information,
         QStyle::SP_MessageBoxInformation},
        {"RadioButton2", u"确认"_s, u"mbConfirmation"_s, QMessageBox::Question,
         QStyle::SP_MessageBoxQuestion},
        {"RadioButton3", u"错误"_s, u"mbError"_s, QMessageBox::Warning,
         QStyle::SP_MessageBoxWarning},
        {"RadioButton4", u"严重错误"_s, u"mbCriticalError"_s, QMessageBox::Critical,
         QStyle::SP_MessageBoxCritical},
    };
    return rows;
}

const QList<TButtonsRow> &ButtonsRows()
{
    static const QList<TButtonsRow> rows = {
        {"rbAbortRetryIgnore",
         u"终止、重试和忽略"_s,
         u"MB_ABORTRETRYIGNORE"_s,
         QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
         {u"IDABORT"_s, u"IDRETRY"_s, u"IDIGNORE"_s}},
        {"rbYesNoCancel",
         u"是、否和取消"_s,
         u"MB_YESNOCANCEL"_s,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         {u"IDCANCEL"_s, u"IDYES"_s, u"IDNO"_s}},
        {"rbOk", u"确定"_s, u"MB_OK"_s, QMessageBox::Ok, {u"IDOK"_s}},
        {"rbOkCancel",
         u"确定 和 取消"_s,
         u"MB_OKCANCEL"_s,
         QMessageBox::Ok | QMessageBox::Cancel,
         {u"IDOK"_s, u"IDCANCEL"_s}},
        {"rbRetryCancel",
         u"重试 和 取消"_s,
         u"MB_RETRYCANCEL"_s,
         QMessageBox::Retry | QMessageBox::Cancel,
         {u"IDCANCEL"_s, u"IDRETRY"_s}},
        {"rbYesNo",
         u"是 和 否"_s,
         u"MB_YESNO"_s,
         QMessageBox::Yes | QMessageBox::No,
         {u"IDYES"_s, u"IDNO"_s}},
    };
    return rows;
}

// In the order the result list takes.
const QList<TResultRow> &ResultRows()
{
    static const QList<TResultRow> rows = {
        {"cbResultOk", u"确定"_s, u"IDOK"_s},       {"cbResultCancel", u"取消"_s, u"IDCANCEL"_s},
        {"cbResultAbort", u"终止"_s, u"IDABORT"_s}, {"cbResultIgnore", u"忽略"_s, u"IDIGNORE"_s},
        {"cbResultRetry", u"重试"_s, u"IDRETRY"_s}, {"cbResultYes", u"是"_s, u"IDYES"_s},
        {"cbResultNo", u"否"_s, u"IDNO"_s},
    };
    return rows;
}

// Both values index the tables above: the constructor checks these rows, and Chosen falls back to
// them when no radio is checked, so they must stay below the tables' sizes.
constexpr int InitialType = 2;    // 错误
constexpr int InitialButtons = 2; // 确定

// ALine is taken by value, so replace edits only the copy. Each quote is doubled, then the line is
// wrapped in quotes: it's becomes 'it''s'.
QString PascalString(QString ALine)
{
    return u'\'' + ALine.replace(u'\'', u"''"_s) + u'\'';
}

} // namespace

TfrmExpertMsgBox::TfrmExpertMsgBox(QWidget *AParent)
    : QDialog(AParent),
      TfrmInnoBase(this)
{
    QWidget *band =
        TDialogFrame::TitleBand(*this, u"消息框"_s, u"消息框专家"_s, u"指定下列消息框详情..."_s);

    auto *messageGroup = new QGroupBox(u"消息："_s, this);
    FMemo = new QPlainTextEdit(messageGroup);
    FMemo->setObjectName(u"Memo1"_s);
    FMemo->setTabChangesFocus(true);
    // The height fits five text lines plus 12 pixels for the frame and margins.
    FMemo->setFixedHeight(FMemo->fontMetrics().lineSpacing() * 5 + 12);
    FQuote = new QCheckBox(u"引用消息文本"_s, messageGroup);
    FQuote->setObjectName(u"CheckBox1"_s);
    FQuote->setChecked(true);
    auto *messageLayout = new QVBoxLayout(messageGroup);
    messageLayout->addWidget(FMemo);
    messageLayout->addWidget(FQuote);

    // The type group's picture: each type's sign beside it, as the try-out shows it.
    auto *typeGroup = new QGroupBox(u"消息框类型"_s, this);
    auto *typeLayout = new QGridLayout(typeGroup);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    for (const TTypeRow &row : TypeRows()) {
        auto *picture = new QLabel(typeGroup);
        picture->setPixmap(style()->standardIcon(row.Picture, nullptr, this).pixmap(iconSize));
        auto *radio = new QRadioButton(row.Caption, typeGroup);
        radio->setObjectName(QLatin1StringView(row.Name));
        // The row is read before the append, so the grid row and the FTypes index both equal the
        // table index.
        const int line = int(FTypes.size());
        typeLayout->addWidget(picture, line, 0);
        typeLayout->addWidget(radio, line, 1);
        FTypes.append(radio);
    }
    typeLayout->setColumnStretch(1, 1);
    // Radios that share a parent are exclusive, so checking this one leaves all the others
    // unchecked.
    FTypes[InitialType]->setChecked(true);

    auto *buttonsGroup = new QGroupBox(u"按钮"_s, this);
    auto *buttonsLayout = new QVBoxLayout(buttonsGroup);
    for (const TButtonsRow &row : ButtonsRows()) {
        auto *radio = new QRadioButton(row.Caption, buttonsGroup);
        radio->setObjectName(QLatin1StringView(row.Name));
        buttonsLayout->addWidget(radio);
        FButtons.append(radio);
    }
    FButtons[InitialButtons]->setChecked(true);

    auto *resultsGroup = new QGroupBox(u"函数结果"_s, this);
    auto *resultsLayout = new QVBoxLayout(resultsGroup);
    for (const TResultRow &row : ResultRows()) {
        auto *box = new QCheckBox(row.Caption, resultsGroup);
        box->setObjectName(QLatin1StringView(row.Name));
        // The boxes start disabled because the list starts at message only, and rbOkClick is not
        // run until the embedding or buttons change.
        box->setEnabled(false);
        resultsLayout->addWidget(box);
        FResults.append(box);
        // The lambda hands over the clicked box so that cbResultOkClick knows which box to keep
        // checked.
        connect(box, &QCheckBox::clicked, this, [this, box] { cbResultOkClick(box); });
    }
    resultsLayout->addStretch(1);

    auto *embedGroup = new QGroupBox(u"嵌入："_s, this);
    FEmbed = new QListWidget(embedGroup);
    FEmbed->setObjectName(u"lbEmbed"_s);
    FEmbed->addItems({u"仅消息"_s, u"If 语句"_s, u"If not 语句"_s, u"Case 语句"_s});
    FEmbed->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // The fixed height shows all four rows and both frame edges, so the list never scrolls.
    FEmbed->setFixedHeight(FEmbed->sizeHintForRow(0) * FEmbed->count() + 2 * FEmbed->frameWidth());
    // The row is set before currentRowChanged is connected below, so this does not trigger
    // rbOkClick.
    FEmbed->setCurrentRow(emMessageOnly);
    auto *embedLayout = new QVBoxLayout(embedGroup);
    embedLayout->addWidget(FEmbed);

    FTestButton = new QPushButton(u"测试(&T)"_s, this);
    FTestButton->setObjectName(u"Button1"_s);
    // Only OK is the default button, so Enter accepts the dialog rather than testing or cancelling
    // it.
    FTestButton->setAutoDefault(false);
    FOkButton = new QPushButton(u"确定(&O)"_s, this);
    FOkButton->setObjectName(u"Button2"_s);
    FOkButton->setDefault(true);
    FCancelButton = new QPushButton(u"取消(&C)"_s, this);
    FCancelButton->setObjectName(u"Button3"_s);
    FCancelButton->setAutoDefault(false);
    connect(FTestButton, &QPushButton::clicked, this, &TfrmExpertMsgBox::Button1Click);
    connect(FOkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // rbOkClick ignores the toggled value and recomputes from the current state, so receiving both
    // the uncheck and the check signal gives the same result.
    for (QRadioButton *radio : std::as_const(FButtons))
        connect(radio, &QRadioButton::toggled, this, &TfrmExpertMsgBox::rbOkClick);
    // The embedding decides about the result boxes as much as the buttons do.
    connect(FEmbed, &QListWidget::currentRowChanged, this, &TfrmExpertMsgBox::rbOkClick);

    auto *choices = new QHBoxLayout;
    choices->addWidget(typeGroup);
    choices->addWidget(buttonsGroup);
    auto *left = new QVBoxLayout;
    left->addWidget(messageGroup);
    left->addLayout(choices);
    auto *right = new QVBoxLayout;
    right->addWidget(resultsGroup, 1);
    right->addWidget(embedGroup);
    auto *groups = new QHBoxLayout;
    groups->addLayout(left, 1);
    groups->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FTestButton);
    buttons->addStretch(1);
    buttons->addWidget(FOkButton);
    buttons->addWidget(FCancelButton);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 4, 10, 0);
    body->addLayout(groups);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(band);
    layout->addLayout(body, 1);
    // The dialog is fixed to its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    FMemo->setFocus();
    // The layout is activated first so that rect() has its final size before the dialog is
    // centered.
    layout->activate();
    // The dialog is centered on the parent's screen, or on the primary screen without a parent;
    // with no screen at all it is not moved.
    const QScreen *screen = AParent ? AParent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

TfrmExpertMsgBox::~TfrmExpertMsgBox() = default;

bool TfrmExpertMsgBox::IsMessageOnly() const
{
    // Using <= means a current row of -1 (no selection) also counts as message only.
    return FEmbed->currentRow() <= emMessageOnly;
}

bool TfrmExpertMsgBox::IsCaseEmbedding() const
{
    return FEmbed->currentRow() == emCase;
}

// Returns the index of the first checked radio, or AInitial when none is checked.
int TfrmExpertMsgBox::Chosen(const QList<QRadioButton *> &AChoices, int AInitial)
{
    for (qsizetype i = 0; i < AChoices.size(); ++i) {
        if (AChoices[i]->isChecked())
            return int(i);
    }
    return AInitial;
}

// With message only, the offered list stays empty and every box is disabled. For example, MB_YESNO
// offers IDYES and IDNO, so only the Yes and No boxes are enabled.
void TfrmExpertMsgBox::rbOkClick()
{
    QStringList offered;
    if (!IsMessageOnly())
        offered = ButtonsRows()[Chosen(FButtons, InitialButtons)].Results;
    // A disabled box keeps its check mark; it only stays out of the result list.
    for (qsizetype i = 0; i < FResults.size(); ++i)
        FResults[i]->setEnabled(offered.contains(ResultRows()[i].Code));
}

// The scope guard clears FUpdating on every return, including the early case return. Outside a
// case, all other boxes are unchecked, disabled ones included, so at most one box stays checked.
void TfrmExpertMsgBox::cbResultOkClick(QCheckBox *ABox)
{
    if (FUpdating)
        return;
    FUpdating = true;
    const auto done = qScopeGuard([this] { FUpdating = false; });
    // An if tests for one result; a case may have a branch for each.
    if (IsCaseEmbedding())
        return;
    for (QCheckBox *box : std::as_const(FResults)) {
        if (box != ABox)
            box->setChecked(false);
    }
}

// Every line, including the last, gets +#13#10. With quoting on, "Hi" and "it's" become
// 'Hi'+#13#10+'it''s'+#13#10. With quoting off, lines are inserted as typed.
QString TfrmExpertMsgBox::MessageArgument() const
{
    const QString text = FMemo->toPlainText();
    if (text.isEmpty())
        return {};
    // Any of the three line-end styles splits the text, so pasted text with mixed line ends gives
    // the same lines.
    QStringList lines = text.split(QRegularExpression(u"\r\n|\r|\n"_s));
    // A line break at the very end starts no further line of the message.
    if (lines.size() > 1 && lines.constLast().isEmpty())
        lines.removeLast();
    QStringList parts;
    for (const QString &line : std::as_const(lines))
        parts.append((FQuote->isChecked() ? PascalString(line) : line) + u"+#13#10"_s);
    return parts.join(u'+');
}

// Only boxes that are both enabled and checked count, so checks left on disabled boxes never reach
// the code.
QStringList TfrmExpertMsgBox::ResultList() const
{
    QStringList codes;
    for (qsizetype i = 0; i < FResults.size(); ++i) {
        if (FResults[i]->isEnabled() && FResults[i]->isChecked())
            codes.append(ResultRows()[i].Code);
    }
    return codes;
}

// The offset stays (0,0) for a plain call.
QString TfrmExpertMsgBox::GetCode(QPoint &AOffsetCursor) const
{
    AOffsetCursor = QPoint(0, 0);
    const QString call = u"MsgBox("_s + MessageArgument() + u", "_s +
                         TypeRows()[Chosen(FTypes, InitialType)].Code + u", "_s +
                         ButtonsRows()[Chosen(FButtons, InitialButtons)].Code + u')';
    const QStringList results = ResultList();
    // std::max turns a current row of -1 into emMessageOnly, so having no selection writes the
    // plain call.
    const int embedding = std::max(int(emMessageOnly), FEmbed->currentRow());
    QString code;
    switch (embedding) {
    case emIf:
    case emIfNot: {
        // With two or more results the test is "in [IDYES, IDNO]"; with exactly one it is "=
        // IDYES".
        code = u"if "_s + (embedding == emIfNot ? u"not "_s : QString()) + call + u' ';
        if (results.size() > 1)
            code += u"in ["_s + results.join(u", "_s) + u"] then "_s;
        else
            code += u"= "_s + results.join(u", "_s) + u" then "_s;
        // Both forms get their own block: without one the statement after the insertion point
        // would become the branch, and the caret would land in that code.
        code += CR + u"begin"_s + CR + u"  "_s + CR + u"end; "_s;
        // The caret moves two lines down, to the indented blank line between begin and end, at
        // column 2.
        AOffsetCursor = QPoint(2, 2);
        break;
    }
    case emCase:
        // Each result gets a "  IDYES: ;" branch. The offset for a first result IDYES is 5+4=9,
        // which puts the caret after "  IDYES: " and just before the semicolon.
        code = u"case "_s + call + u" of "_s + CR;
        for (const QString &result : results)
            code += u"  "_s + result + u": ;"_s + CR;
        code += u"end;"_s;
        AOffsetCursor = QPoint(results.isEmpty() ? 0 : int(results.first().size()) + 4, 1);
        break;
    default:
        code = call + u';';
        break;
    }
    // None of the forms built above ends in CR, so each one gets exactly one closing line end
    // here.
    if (!code.endsWith(CR))
        code += CR;
    return code;
}

// Shows a real message box with the chosen icon and buttons. It uses the raw memo text, unquoted,
// under the application's display name, and ignores which button was pressed.
void TfrmExpertMsgBox::Button1Click()
{
    const QMessageBox::StandardButtons buttons =
        ButtonsRows()[Chosen(FButtons, InitialButtons)].Buttons;
    const QMessageBox::Icon icon = TypeRows()[Chosen(FTypes, InitialType)].Icon;
    QMessageBox box(icon, QGuiApplication::applicationDisplayName(), FMemo->toPlainText(), buttons,
                    this);
    box.exec();
}

// The dialog lives on the stack, so GetCode runs after exec while the widgets still exist. The
// cursor position is only stored for the caller.
std::optional<TMessageBoxCode> ShowMessageBoxExpert(int ACursorPos, QWidget *AParent)
{
    TfrmExpertMsgBox expert(AParent);
    expert.SetCursorPos(ACursorPos);
    if (expert.exec() != QDialog::Accepted)
        return std::nullopt;
    TMessageBoxCode result;
    result.Code = expert.GetCode(result.Offset);
    return result;
}

} // namespace Kestrin
