#include "mainwindow/TEditorLineSync.h"
#include "mainwindow/TfrmMain.h"
#include "model/TInnoScript.h"
#include "model/TLineList.h"
#include "widgets/Icons.h"

#include "TRandomEdits.h"

#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

using namespace Kestrin;
using namespace KestrinTest;

namespace {

constexpr int LongScriptLines = 100'000;

// Line ALine (1-based) of the long script: [Setup], then [Files] entries with non-ASCII names,
// so that byte positions and character offsets part from the first lines on.
QString LongScriptLine(int ALine)
{
    if (ALine == 1)
        return QStringLiteral("[Setup]");
    if (ALine == 2)
        return QStringLiteral("AppName=测试程序");
    if (ALine == 3)
        return QStringLiteral("[Files]");
    return QStringLiteral("Source: \"文件%1.txt\"; DestDir: \"{app}\\目录%2\"")
        .arg(ALine)
        .arg(ALine % 100);
}

struct TTextEvent
{
    QAccessible::Event Type;
    int Offset;
    QString Text;
    bool operator==(const TTextEvent &) const = default;
};

QObject *WatchedEditor = nullptr;
QList<TTextEvent> TextEvents;

void RecordTextEvent(QAccessibleEvent *AEvent)
{
    if (AEvent->object() != WatchedEditor)
        return;
    if (AEvent->type() == QAccessible::TextInserted) {
        const auto *inserted = static_cast<QAccessibleTextInsertEvent *>(AEvent);
        TextEvents.append({AEvent->type(), inserted->changePosition(), inserted->textInserted()});
    } else if (AEvent->type() == QAccessible::TextRemoved) {
        const auto *removed = static_cast<QAccessibleTextRemoveEvent *>(AEvent);
        TextEvents.append({AEvent->type(), removed->changePosition(), removed->textRemoved()});
    }
}

// A screen reader that listens to one editor, for as long as it lives. The offscreen platform
// has the accessibility that a screen reader would switch on; Qt's own accessibility tests
// switch it on the same way.
class TListeningClient
{
public:
    explicit TListeningClient(QObject *AEditor)
    {
        WatchedEditor = AEditor;
        TextEvents.clear();
        QAccessible::installUpdateHandler(RecordTextEvent);
        if (QPlatformAccessibility *accessibility = Platform())
            accessibility->setActive(true);
    }
    ~TListeningClient()
    {
        if (QPlatformAccessibility *accessibility = Platform())
            accessibility->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        WatchedEditor = nullptr;
    }
    static QPlatformAccessibility *Platform()
    {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }
};

// Offsets count characters (code points), as the rest of the editor's accessible text does.
int Characters(const QString &AText)
{
    return int(AText.toUcs4().size());
}

QString Ucs4Mid(const QString &AText, int AOffset, int ACount)
{
    const QList<uint> ucs4 = AText.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(ucs4.constData()) + AOffset,
                             ACount);
}

// Text as a user enters it: Latin-1 from the keyboard, the rest through the input method.
void Type(QWidget *AEditor, const QString &AText)
{
    for (const QChar character : AText) {
        if (character.unicode() < 0x80) {
            QTest::keyClick(AEditor, character.toLatin1());
        } else if (character.unicode() < 0x100) {
            QTest::sendKeyEvent(QTest::Click, AEditor, Qt::Key(character.toUpper().unicode()),
                                QString(character), Qt::NoModifier);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(character);
            QApplication::sendEvent(AEditor, &commit);
        }
    }
}

} // namespace

// Typing far down a long script, and the editor's accessible text for screen readers: the
// editor component is built here with a patch that makes an edit cost the same anywhere in
// the text while keeping what a screen reader is told right.
class TScriptTypingTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;

    QString WriteScript(const QString &AName, const QString &AText)
    {
        const QString path = FDir.filePath(AName);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(AText.toUtf8());
        return path;
    }
    static std::unique_ptr<TfrmMain> StartedWindow(const QString &AScript)
    {
        auto window = std::make_unique<TfrmMain>(QStringList{AScript});
        window->show();
        if (!QTest::qWaitFor([&] { return window->StartupDone(); }))
            return {};
        window->ScriptEditor()->setFocus();
        return window;
    }

private Q_SLOTS:
    void initTestCase()
    {
        InitIcons();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("config"))));
        QVERIFY(TListeningClient::Platform());
    }

    void typingAtTopAndEndKeepsTheDocumentInStep()
    {
        QString text;
        for (int line = 1; line <= LongScriptLines; ++line)
            text += LongScriptLine(line) + QStringLiteral("\r\n");
        const auto window = StartedWindow(WriteScript(QStringLiteral("long.iss"), text));
        QVERIFY(window);
        QsciScintilla &editor = *window->ScriptEditor();
        const TLineList &document = window->SelectedScript().Script();
        QCOMPARE(document.Count(), LongScriptLines);

        // Line 10: two characters typed, one taken back, the line split after them.
        editor.setCursorPosition(9, 8);
        Type(&editor, QStringLiteral("中é"));
        QTest::keyClick(&editor, Qt::Key_Backspace);
        QTest::keyClick(&editor, Qt::Key_Return);
        // Line 99,990 (one further down now): a line added after it and taken back again.
        editor.setCursorPosition(99'990, int(LongScriptLine(99'990).size()));
        Type(&editor, QStringLiteral("x字"));
        QTest::keyClick(&editor, Qt::Key_Return);
        Type(&editor, QStringLiteral("新"));
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(&editor, Qt::Key_Backspace);

        QCOMPARE(document.Count(), LongScriptLines + 1);
        QCOMPARE(document[9], LongScriptLine(10).left(8) + QStringLiteral("中"));
        QCOMPARE(document[10], LongScriptLine(10).mid(8));
        QCOMPARE(document[99'990], LongScriptLine(99'990) + QStringLiteral("x字"));
        QCOMPARE(document[99'991], LongScriptLine(99'991));
        QVERIFY(TEditorLineSync::InStep(editor, document));
    }

    // Each edit as the client hears of it; an inserted text must also read back at its offset.
    void aListeningClientHearsEditsAtCharacterOffsets()
    {
        const auto window = StartedWindow(
            WriteScript(QStringLiteral("a11y.iss"),
                        QStringLiteral("[Setup]\r\nAppName=中文😀\r\n; äöü\r\n[Files]\r\n")));
        QVERIFY(window);
        QsciScintilla &editor = *window->ScriptEditor();
        const TListeningClient client(&editor);
        QAccessibleTextInterface *accessible =
            QAccessible::queryAccessibleInterface(&editor)->textInterface();
        QVERIFY(accessible);

        // Line starts in characters: "[Setup]\r\n" is 9, "AppName=中文😀\r\n" 13.
        constexpr auto Inserted = QAccessible::TextInserted;
        constexpr auto Removed = QAccessible::TextRemoved;
        const struct
        {
            const char *Step;
            std::function<void()> Edit;
            QList<TTextEvent> Expected;
        } steps[] = {
            {"typed after non-ASCII text",
             [&] {
                 editor.setCursorPosition(2, 5);
                 Type(&editor, QStringLiteral("字"));
             },
             {{Inserted, 27, QStringLiteral("字")}}},
            {"taken back",
             [&] { QTest::keyClick(&editor, Qt::Key_Backspace); },
             {{Removed, 27, QStringLiteral("字")}}},
            {"lines inserted after an emoji",
             [&] { editor.insertAt(QStringLiteral("x\r\ny"), 1, 11); },
             {{Inserted, 20, QStringLiteral("x\r\ny")}}},
            {"a selection across lines deleted",
             [&] {
                 editor.setSelection(1, 8, 2, 1);
                 QTest::keyClick(&editor, Qt::Key_Delete);
             },
             {{Removed, 17, QStringLiteral("中文😀x\r\ny")}}},
            {"typed after the editor's code page went away and back",
             [&] {
                 editor.setUtf8(false);
                 editor.setUtf8(true);
                 editor.setCursorPosition(2, 5);
                 Type(&editor, QStringLiteral("ö"));
             },
             {{Inserted, 24, QStringLiteral("ö")}}},
        };
        for (const auto &step : steps) {
            TextEvents.clear();
            step.Edit();
            QVERIFY2(TextEvents == step.Expected, step.Step);
            const TTextEvent &event = TextEvents.constFirst();
            if (event.Type == Inserted)
                QCOMPARE(accessible->text(event.Offset, event.Offset + Characters(event.Text)),
                         event.Text);
            QCOMPARE(accessible->characterCount(), Characters(editor.text()));
        }

        // Another script opened while the client listens: the offsets follow the new text.
        window->OpenScript(
            WriteScript(QStringLiteral("other.iss"), QStringLiteral("; 第一行\r\n[Files]\r\n")));
        TextEvents.clear();
        editor.setCursorPosition(1, 0);
        Type(&editor, QStringLiteral("é"));
        QCOMPARE(TextEvents, (QList<TTextEvent>{{Inserted, 7, QStringLiteral("é")}}));
        int start = 0;
        int end = 0;
        QCOMPARE(accessible->textAtOffset(8, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("é[Files]\r\n"));
        QCOMPARE(start, 7);
        QCOMPARE(end, 17);
        QCOMPARE(accessible->cursorPosition(), 8);
        QVERIFY(TEditorLineSync::InStep(editor, window->SelectedScript().Script()));
    }

    // Random edits of every kind of line end and of characters of one to four bytes, with
    // undo and whole-text replacements between them: each offset the client hears must be the
    // count of characters before the edit.
    void offsetsFollowRandomEdits()
    {
        QsciScintilla editor;
        editor.setUtf8(true);
        const TListeningClient client(&editor);
        int checked = 0;
        QString failure;
        QObject::connect(
            &editor,
            QOverload<int, int, const char *, int, int, int, int, int, int, int>::of(
                &QsciScintillaBase::SCN_MODIFIED),
            &editor,
            [&](int APosition, int AType, const char *, int, int, int, int, int, int, int) {
                if (!(AType & (QsciScintillaBase::SC_MOD_INSERTTEXT |
                               QsciScintillaBase::SC_MOD_DELETETEXT)))
                    return;
                // The client hears of an edit before the editor's own signal goes out.
                const int counted =
                    int(editor.SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, 0, APosition));
                if (TextEvents.isEmpty() || TextEvents.constLast().Offset != counted)
                    failure = QStringLiteral("offset %1, counted %2 at byte %3")
                                  .arg(TextEvents.isEmpty() ? -1 : TextEvents.constLast().Offset)
                                  .arg(counted)
                                  .arg(APosition);
                ++checked;
            });
        const QList<QByteArray> pieces = {"a", "\r\n",    "\n",     "\r",   "中文\r\n",
                                          "é", "😀x\r\ny", "\r\r\n", "tail", "äöü\n字"};
        QRandomGenerator random(20261216);
        for (int step = 0; step < 3000 && failure.isEmpty(); ++step) {
            const long length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
            const long position = RandomCaretPosition(editor, random);
            const int kind = random.bounded(100);
            if (kind < 30 && length > 0) {
                DeleteAFewCharacters(editor, random, position);
            } else if (kind < 33) {
                editor.undo();
            } else if (kind == 33) {
                editor.setUtf8(false);
                editor.setUtf8(true);
            } else if (kind == 34) {
                editor.setText(QStringLiteral("新的\r\n文本😀\n"));
            } else {
                InsertAPiece(editor, random, position, pieces);
            }
        }
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(checked > 2000);
        const QString text = editor.text();
        QAccessibleTextInterface *accessible =
            QAccessible::queryAccessibleInterface(&editor)->textInterface();
        QCOMPARE(accessible->characterCount(), Characters(text));
        const int middle = Characters(text) / 2;
        QCOMPARE(accessible->text(middle, middle + 3), Ucs4Mid(text, middle, 3));
    }
};

QTEST_MAIN(TScriptTypingTest)
#include "TScriptTypingTest.moc"
