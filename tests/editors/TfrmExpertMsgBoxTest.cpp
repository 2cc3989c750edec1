/*
 * Drives the message-box expert dialog through its widgets, found by object name, and checks the
 * script code and caret offset it generates, which result boxes are enabled or checked for each
 * button set and embedding, the preview box its test button shows, and the modal entry point.
 * TInput records a sequence of user actions through chained setters that return copies. Apply
 * replays those actions on a dialog in a fixed order, and Code runs them on a fresh dialog and
 * returns GetCode's text and offset. One test compiles every kind of embedding with the real
 * compiler in a single script. A static TRegisterEditorTest hands the class to the shared test
 * main.
 */
#include "editors/TfrmExpertMsgBox.h"

#include "compile/TCompileThread.h"
#include "editors/EditorTestSupport.h"
#include "model/TInnoScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Kestrin;
using namespace KestrinTest;
using namespace Qt::Literals::StringLiterals;

namespace {

// Apply passes these values directly to setCurrentRow on lbEmbed, so their order is the row order
// of that list.
enum { MessageOnly, If, IfNot, Case };

// The seven result boxes in the order Matching reports them, so the expected lists in the data
// rows follow this order and not the order of the clicks.
const QStringList ResultBoxes = {u"cbResultOk"_s,     u"cbResultCancel"_s, u"cbResultAbort"_s,
                                 u"cbResultIgnore"_s, u"cbResultRetry"_s,  u"cbResultYes"_s,
                                 u"cbResultNo"_s};

// What the user does, in this order: the message, quoting, type and buttons, the embedding,
// clicks on result boxes, and then possibly another embedding or other buttons.
struct TInput
{
    // Text put into Memo1. Each '\n' starts a new line of the generated message.
    QString Memo;
    // The state CheckBox1 should end in. Apply clicks the box only when its current state differs,
    // so this works whatever state the dialog starts in.
    bool Quote = true;
    // Object name of a type radio button. Empty leaves the dialog's default, which the rows show
    // as mbError.
    QString Type;
    QString Buttons;
    // Row selected in lbEmbed before any result box is clicked.
    int Embed = MessageOnly;
    // Result boxes clicked in this order after the embedding is chosen. Apply records a failure if
    // any of them is disabled at that moment.
    QStringList Clicks;
    // -1 means no second embedding. Otherwise this row is selected after the clicks, for example
    // switching Case to If to get several results under an if.
    int ThenEmbed = -1;
    // Buttons chosen last, after the clicks, so a row can check what happens to results the new
    // buttons do not offer.
    QString ThenButtons;

    // Each builder returns a changed copy, so a row can chain several of them starting from
    // Message() without touching any shared value.
    TInput Unquoted() const { return With(&TInput::Quote, false); }
    TInput As(const QString &AType) const { return With(&TInput::Type, AType); }
    TInput Buttoned(const QString &AButtons) const { return With(&TInput::Buttons, AButtons); }
    TInput In(int AEmbed) const { return With(&TInput::Embed, AEmbed); }
    TInput Click(const QStringList &ABoxes) const { return With(&TInput::Clicks, ABoxes); }
    TInput ThenIn(int AEmbed) const { return With(&TInput::ThenEmbed, AEmbed); }
    TInput ThenButtoned(const QString &AButtons) const
    {
        return With(&TInput::ThenButtons, AButtons);
    }

private:
    // Copies *this and assigns through a pointer to member, so each builder needs only one line.
    // TValue lets a string literal or a braced list convert on assignment.
    template <typename TField, typename TValue>
    TInput With(TField TInput::*AField, const TValue &AValue) const
    {
        TInput input = *this;
        input.*AField = AValue;
        return input;
    }
};

// Every other field keeps its default. An empty memo gives the "empty message" row.
TInput Message(const QString &AMemo = {})
{
    TInput input;
    input.Memo = AMemo;
    return input;
}

// Order matters: the result boxes are clicked only after the buttons and the embedding are chosen,
// because those two decide which boxes are enabled.
void Apply(TfrmExpertMsgBox &AExpert, const TInput &AInput)
{
    // setPlainText replaces the whole memo, so a second Apply on the same dialog leaves only the
    // newer text.
    AExpert.findChild<QPlainTextEdit *>(u"Memo1"_s)->setPlainText(AInput.Memo);
    QCheckBox *quote = AExpert.findChild<QCheckBox *>(u"CheckBox1"_s);
    if (quote->isChecked() != AInput.Quote)
        quote->click();
    // Applies the type first and then the buttons. An empty name skips that group.
    for (const QString &radio : {AInput.Type, AInput.Buttons}) {
        if (!radio.isEmpty())
            AExpert.findChild<QRadioButton *>(radio)->click();
    }
    auto *embed = AExpert.findChild<QListWidget *>(u"lbEmbed"_s);
    embed->setCurrentRow(AInput.Embed);
    for (const QString &box : AInput.Clicks) {
        QCheckBox *check = AExpert.findChild<QCheckBox *>(box);
        // On a disabled box the failure is recorded with the box name, and Apply returns at once,
        // so the later steps are not done.
        QVERIFY2(check->isEnabled(), qPrintable(box));
        check->click();
    }
    if (AInput.ThenEmbed >= 0)
        embed->setCurrentRow(AInput.ThenEmbed);
    if (!AInput.ThenButtons.isEmpty())
        AExpert.findChild<QRadioButton *>(AInput.ThenButtons)->click();
}

// Reads the given bool getter (isEnabled or isChecked) on each box through a member-function
// pointer, and keeps the names that answer true, in ResultBoxes order.
QStringList Matching(const TfrmExpertMsgBox &AExpert, bool (QCheckBox::*AState)() const)
{
    QStringList names;
    for (const QString &name : ResultBoxes) {
        if ((AExpert.findChild<QCheckBox *>(name)->*AState)())
            names.append(name);
    }
    return names;
}

// Uses a new dialog on each call, so no state carries over from one row to the next. AOffset is
// optional, and realCompilerAcceptsTheCode passes none.
QString Code(const TInput &AInput, QPoint *AOffset = nullptr)
{
    TfrmExpertMsgBox expert;
    Apply(expert, AInput);
    QPoint offset(-1, -1);
    const QString code = expert.GetCode(offset);
    if (AOffset)
        *AOffset = offset;
    return code;
}

} // namespace

// Needed so TInput can be a QTest data column and a QFETCH type.
Q_DECLARE_METATYPE(TInput)

class TfrmExpertMsgBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Expected code uses '\r' between lines. The offset is (column, line) counted from 0. For
    // example, in the case rows the line "  IDYES: ;" gives column 9, the ';' after "IDYES: ".
    void generatesCode_data()
    {
        QTest::addColumn<TInput>("input");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QPoint>("offset");

        // Tail of every if and if-not row. Its offset (2,2) is the end of the indented blank line
        // between begin and end.
        const QString block = u" then \rbegin\r  \rend; \r"_s;
        QTest::newRow("message only, defaults")
            << Message(u"Hi"_s) << u"MsgBox('Hi'+#13#10, mbError, MB_OK);\r"_s << QPoint(0, 0);
        // A single quote is doubled inside the quoted string, and the lines are joined with '+'.
        QTest::newRow("quote doubled")
            << Message(u"It's\nok"_s) << u"MsgBox('It''s'+#13#10+'ok'+#13#10, mbError, MB_OK);\r"_s
            << QPoint(0, 0);
        QTest::newRow("unquoted as typed")
            << Message(u"It's\nS"_s).Unquoted()
            << u"MsgBox(It's+#13#10+S+#13#10, mbError, MB_OK);\r"_s << QPoint(0, 0);
        // A trailing newline adds no empty string.
        QTest::newRow("line break at the end starts no line")
            << Message(u"Hi\n"_s) << u"MsgBox('Hi'+#13#10, mbError, MB_OK);\r"_s << QPoint(0, 0);
        QTest::newRow("empty message")
            << Message() << u"MsgBox(, mbError, MB_OK);\r"_s << QPoint(0, 0);
        QTest::newRow("if, one result")
            << Message(u"Hello\nWorld"_s)
                   .As(u"RadioButton2"_s)
                   .Buttoned(u"rbYesNo"_s)
                   .In(If)
                   .Click({u"cbResultYes"_s})
            << u"if MsgBox('Hello'+#13#10+'World'+#13#10, mbConfirmation, MB_YESNO) = IDYES"_s +
                   block
            << QPoint(2, 2);
        QTest::newRow("if not, one result")
            << Message(u"Hi"_s)
                   .As(u"RadioButton1"_s)
                   .Buttoned(u"rbOkCancel"_s)
                   .In(IfNot)
                   .Click({u"cbResultCancel"_s})
            << u"if not MsgBox('Hi'+#13#10, mbInformation, MB_OKCANCEL) = IDCANCEL"_s + block
            << QPoint(2, 2);
        QTest::newRow("if, no result")
            << Message(u"Hi"_s).As(u"RadioButton4"_s).Buttoned(u"rbRetryCancel"_s).In(If)
            << u"if MsgBox('Hi'+#13#10, mbCriticalError, MB_RETRYCANCEL) = "_s + block
            << QPoint(2, 2);
        // Several results only come from a case embedding switched to an if.
        QTest::newRow("if, several results")
            << Message(u"Hi"_s)
                   .Buttoned(u"rbYesNo"_s)
                   .In(Case)
                   .Click({u"cbResultYes"_s, u"cbResultNo"_s})
                   .ThenIn(If)
            << u"if MsgBox('Hi'+#13#10, mbError, MB_YESNO) in [IDYES, IDNO]"_s + block
            << QPoint(2, 2);
        // No is clicked before Yes, yet IDYES comes first, and the offset 9 is in the first
        // label's line.
        QTest::newRow("case, several results")
            << Message(u"Hi"_s)
                   .Buttoned(u"rbYesNo"_s)
                   .In(Case)
                   .Click({u"cbResultNo"_s, u"cbResultYes"_s})
            << u"case MsgBox('Hi'+#13#10, mbError, MB_YESNO) of \r  IDYES: ;\r  IDNO: ;\rend;\r"_s
            << QPoint(9, 1);
        // The labels follow the fixed box order (abort, ignore, retry), not the click order.
        // Column 11 is the ';' of "  IDABORT: ;".
        QTest::newRow("case, results in fixed order")
            << Message(u"Hi"_s)
                   .Buttoned(u"rbAbortRetryIgnore"_s)
                   .In(Case)
                   .Click({u"cbResultRetry"_s, u"cbResultIgnore"_s, u"cbResultAbort"_s})
            << u"case MsgBox('Hi'+#13#10, mbError, MB_ABORTRETRYIGNORE) of \r  IDABORT: ;\r"
               u"  IDIGNORE: ;\r  IDRETRY: ;\rend;\r"_s
            << QPoint(11, 1);
        // With no results the caret goes to the start of "end;", at (0,1).
        QTest::newRow("case, no result")
            << Message(u"Hi"_s).In(Case)
            << u"case MsgBox('Hi'+#13#10, mbError, MB_OK) of \rend;\r"_s << QPoint(0, 1);
        // Yes and Cancel are checked under YesNoCancel, then OkCancel disables Yes. Only IDCANCEL
        // stays, and column 12 is its ';'.
        QTest::newRow("case, disabled results left out")
            << Message(u"Hi"_s)
                   .Buttoned(u"rbYesNoCancel"_s)
                   .In(Case)
                   .Click({u"cbResultYes"_s, u"cbResultCancel"_s})
                   .ThenButtoned(u"rbOkCancel"_s)
            << u"case MsgBox('Hi'+#13#10, mbError, MB_OKCANCEL) of \r  IDCANCEL: ;\rend;\r"_s
            << QPoint(12, 1);
        // Going back to message only drops the checked results along with the wrapper.
        QTest::newRow("message only after checking results")
            << Message(u"Hi"_s)
                   .Buttoned(u"rbYesNo"_s)
                   .In(Case)
                   .Click({u"cbResultYes"_s})
                   .ThenIn(MessageOnly)
            << u"MsgBox('Hi'+#13#10, mbError, MB_YESNO);\r"_s << QPoint(0, 0);
    }

    void generatesCode()
    {
        QFETCH(TInput, input);
        QPoint offset;
        const QString code = Code(input, &offset);
        QTEST(code, "code");
        QTEST(offset, "offset");
    }

    // Rows list the enabled boxes in ResultBoxes order. Message only enables none, whatever the
    // buttons.
    void resultBoxesFollowTheButtons_data()
    {
        QTest::addColumn<int>("embed");
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<QStringList>("enabled");

        QTest::newRow("ok") << int(If) << u"rbOk"_s << QStringList{u"cbResultOk"_s};
        QTest::newRow("ok cancel")
            << int(IfNot) << u"rbOkCancel"_s << QStringList{u"cbResultOk"_s, u"cbResultCancel"_s};
        QTest::newRow("abort retry ignore")
            << int(Case) << u"rbAbortRetryIgnore"_s
            << QStringList{u"cbResultAbort"_s, u"cbResultIgnore"_s, u"cbResultRetry"_s};
        QTest::newRow("yes no cancel")
            << int(If) << u"rbYesNoCancel"_s
            << QStringList{u"cbResultCancel"_s, u"cbResultYes"_s, u"cbResultNo"_s};
        QTest::newRow("yes no") << int(If) << u"rbYesNo"_s
                                << QStringList{u"cbResultYes"_s, u"cbResultNo"_s};
        QTest::newRow("retry cancel") << int(If) << u"rbRetryCancel"_s
                                      << QStringList{u"cbResultCancel"_s, u"cbResultRetry"_s};
        QTest::newRow("message only") << int(MessageOnly) << u"rbYesNoCancel"_s << QStringList{};
    }

    void resultBoxesFollowTheButtons()
    {
        QFETCH(int, embed);
        QFETCH(QString, buttons);
        TfrmExpertMsgBox expert;
        // A new dialog starts with every result box disabled.
        QVERIFY(Matching(expert, &QCheckBox::isEnabled).isEmpty());
        // From another choice, so that the enabling follows a change and not only the start.
        Apply(expert, Message().Buttoned(u"rbAbortRetryIgnore"_s).In(If));
        // The first Apply picked other buttons, so this checks that enabling follows a change and
        // not only the initial state.
        Apply(expert, Message().Buttoned(buttons).In(embed));
        QTEST(Matching(expert, &QCheckBox::isEnabled), "enabled");
    }

    // Under if and if not, clicking three boxes leaves only the last one checked. Under case all
    // three stay checked.
    void singleChoiceUnderIf_data()
    {
        QTest::addColumn<int>("embed");
        QTest::addColumn<QStringList>("checked");
        QTest::newRow("if") << int(If) << QStringList{u"cbResultNo"_s};
        QTest::newRow("if not") << int(IfNot) << QStringList{u"cbResultNo"_s};
        QTest::newRow("case") << int(Case)
                              << QStringList{u"cbResultCancel"_s, u"cbResultYes"_s,
                                             u"cbResultNo"_s};
    }

    void singleChoiceUnderIf()
    {
        QFETCH(int, embed);
        TfrmExpertMsgBox expert;
        Apply(expert, Message()
                          .Buttoned(u"rbYesNoCancel"_s)
                          .In(embed)
                          .Click({u"cbResultCancel"_s, u"cbResultYes"_s, u"cbResultNo"_s}));
        QTEST(Matching(expert, &QCheckBox::isChecked), "checked");
    }

    // Maps each type radio and button set to the QMessageBox icon and standard-button flags the
    // preview must use.
    void tryItShowsTheChosenBox_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("standardButtons");

        QTest::newRow("error, ok")
            << u"RadioButton3"_s << u"rbOk"_s << int(QMessageBox::Warning) << int(QMessageBox::Ok);
        QTest::newRow("critical, ok cancel")
            << u"RadioButton4"_s << u"rbOkCancel"_s << int(QMessageBox::Critical)
            << int(QMessageBox::Ok | QMessageBox::Cancel);
        QTest::newRow("information, abort retry ignore")
            << u"RadioButton1"_s << u"rbAbortRetryIgnore"_s << int(QMessageBox::Information)
            << int(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
        QTest::newRow("confirmation, yes no cancel")
            << u"RadioButton2"_s << u"rbYesNoCancel"_s << int(QMessageBox::Question)
            << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QTest::newRow("confirmation, yes no")
            << u"RadioButton2"_s << u"rbYesNo"_s << int(QMessageBox::Question)
            << int(QMessageBox::Yes | QMessageBox::No);
        QTest::newRow("error, retry cancel")
            << u"RadioButton3"_s << u"rbRetryCancel"_s << int(QMessageBox::Warning)
            << int(QMessageBox::Retry | QMessageBox::Cancel);
    }

    void tryItShowsTheChosenBox()
    {
        QFETCH(QString, type);
        QFETCH(QString, buttons);
        TfrmExpertMsgBox expert;
        // Shown as typed: no quoting, no line-end codes.
        Apply(expert, Message(u"It's\nthe second line"_s).As(type).Buttoned(buttons));
        QPointer<QMessageBox> shown;
        int icon = -1;
        int standardButtons = -1;
        QString text;
        // The zero-delay timer fires inside the modal loop the test button starts. It reads the
        // shown box and clicks its first button. Any other modal widget is closed so the test
        // cannot hang.
        QTimer::singleShot(0, this, [&] {
            shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (shown) {
                icon = int(shown->icon());
                standardButtons = int(shown->standardButtons());
                text = shown->text();
                shown->buttons().constFirst()->click();
            } else if (QWidget *other = QApplication::activeModalWidget()) {
                other->close();
            }
        });
        expert.TestButton()->click();
        // icon stays -1 if no QMessageBox appeared.
        QVERIFY(icon >= 0);
        QTEST(icon, "icon");
        QTEST(standardButtons, "standardButtons");
        QCOMPARE(text, u"It's\nthe second line"_s);
    }

    void showGivesTheCodeOnOkOnly()
    {
        // Runs once with OK and once with Cancel. Both runs check that the cursor position passed
        // in arrives and that the memo has focus.
        for (const bool ok : {true, false}) {
            int cursorPos = -1;
            bool memoFocused = false;
            QTimer::singleShot(0, this, [&] {
                auto *expert = qobject_cast<TfrmExpertMsgBox *>(QApplication::activeModalWidget());
                if (!expert)
                    return;
                cursorPos = expert->CursorPos();
                auto *memo = expert->findChild<QPlainTextEdit *>(u"Memo1"_s);
                memoFocused = expert->focusWidget() == memo;
                memo->setPlainText(u"Hi"_s);
                (ok ? expert->OkButton() : expert->CancelButton())->click();
            });
            // The result is empty on Cancel. On OK it holds the code and offset for the memo "Hi".
            const std::optional<TMessageBoxCode> result = ShowMessageBoxExpert(7);
            QCOMPARE(cursorPos, 7);
            QVERIFY(memoFocused);
            QCOMPARE(result.has_value(), ok);
            if (ok) {
                QCOMPARE(result->Code, u"MsgBox('Hi'+#13#10, mbError, MB_OK);\r"_s);
                QCOMPARE(result->Offset, QPoint(0, 0));
            }
        }
    }

    // Every embedding as the compiler of the installer script sees it, in one compile.
    void realCompilerAcceptsTheCode()
    {
        // The compiler folder comes from a build definition. The test stops early with a hint when
        // ISCmplr.dll is missing.
        const QString compilerDir = QStringLiteral(KESTRIN_COMPILER_DIR);
        QVERIFY2(QFileInfo::exists(compilerDir + u"/ISCmplr.dll"_s),
                 "the set-up has not fetched the compiler: run ./test.sh");
        const QString message = u"It's\nthe second line"_s;
        // Covers quoted text, unquoted script expressions, if, if not, if with several results,
        // and case.
        const QList<TInput> inputs = {
            Message(message),
            // Unquoted lines are expressions of the script.
            Message(u"SetupMessage(msgSetupAppTitle)\n'second'"_s).Unquoted(),
            Message(message)
                .As(u"RadioButton2"_s)
                .Buttoned(u"rbYesNo"_s)
                .In(If)
                .Click({u"cbResultYes"_s}),
            Message(message)
                .As(u"RadioButton4"_s)
                .Buttoned(u"rbOkCancel"_s)
                .In(IfNot)
                .Click({u"cbResultCancel"_s}),
            Message(message)
                .Buttoned(u"rbYesNo"_s)
                .In(Case)
                .Click({u"cbResultYes"_s, u"cbResultNo"_s})
                .ThenIn(If),
            Message(message)
                .As(u"RadioButton1"_s)
                .Buttoned(u"rbAbortRetryIgnore"_s)
                .In(Case)
                .Click({u"cbResultAbort"_s, u"cbResultRetry"_s}),
        };
        // A minimal [Setup] section, so that only the [Code] procedures can cause errors.
        QString text = u"[Setup]\nAppName=MsgBox\nAppVersion=1.0\nDefaultDirName={autopf}\\MsgBox\n"
                       u"Output=no\n\n[Code]\n"_s;
        for (qsizetype i = 0; i < inputs.size(); ++i) {
            QString code = Code(inputs[i]);
            // Each snippet goes into its own procedure, named by its index. Its '\r' line ends
            // become '\n' so that split gives one line each.
            text += u"procedure Embedding%1;\nbegin\n"_s.arg(i) + code.replace(u'\r', u'\n') +
                    u"end;\n\n"_s;
        }
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        TInnoScript script;
        QStringList reports;
        // Only reports with a negative progress value are kept, since those are the compiler's
        // messages.
        std::unique_ptr<TCompileThread> thread = CreateCompileThread(
            dir.filePath(u"msgbox.iss"_s), compilerDir, text.split(u'\n'),
            [&](QObject *, const QString &AMsg, int AProgress, int) {
                if (AProgress < 0)
                    reports.append(AMsg);
            },
            &script);
        thread->start();
        thread->wait();
        QVERIFY2(thread->Failure().isEmpty(), qPrintable(thread->Failure()));
        // If the compile-error report is present, the failure prints every report from that one
        // on.
        const qsizetype error = reports.indexOf(u"编译错误！"_s);
        QVERIFY2(error < 0, qPrintable(reports.mid(error).join(u'\n')));
        // Complete is checked last, with all reports as its message.
        QVERIFY2(thread->Complete(), qPrintable(reports.join(u'\n')));
    }
};

// Built before main runs, and it adds a factory for this class to EditorTests, which main runs in
// turn.
static const TRegisterEditorTest<TfrmExpertMsgBoxTest> RegisterTfrmExpertMsgBoxTest;
#include "TfrmExpertMsgBoxTest.moc"
