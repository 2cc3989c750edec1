#include "mainwindow/TEditorLoad.h"

#include "mainwindow/TEditorLineSync.h"
#include "model/TLineList.h"

#include <Qsci/qsciscintilla.h>

#include <QTest>

#include <thread>

using namespace Kestrin;

namespace {

using Sci = QsciScintillaBase;

// Settings Scintilla keeps in the document, set away from their defaults.
void SetDocumentSettings(QsciScintilla &AEditor)
{
    AEditor.setUtf8(true);
    AEditor.setEolMode(QsciScintilla::EolMac);
    AEditor.setTabWidth(7);
    AEditor.setIndentationWidth(3);
    AEditor.setIndentationsUseTabs(false);
    AEditor.setTabIndents(false);
    AEditor.setBackspaceUnindents(true);
    AEditor.SendScintilla(Sci::SCI_SETLINEENDTYPESALLOWED, Sci::SC_LINE_END_TYPE_UNICODE);
    AEditor.SendScintilla(Sci::SCI_SETWORDCHARS, 0UL, "abc_{}");
    AEditor.SendScintilla(Sci::SCI_SETWHITESPACECHARS, 0UL, " \t=");
}

// The settings as a client reads them back, queried independently of the class under test.
QList<QByteArray> DocumentSettings(QsciScintilla &AEditor)
{
    QList<QByteArray> settings;
    for (const unsigned message :
         {Sci::SCI_GETCODEPAGE, Sci::SCI_GETEOLMODE, Sci::SCI_GETTABWIDTH, Sci::SCI_GETINDENT,
          Sci::SCI_GETUSETABS, Sci::SCI_GETTABINDENTS, Sci::SCI_GETBACKSPACEUNINDENTS,
          Sci::SCI_GETLINEENDTYPESALLOWED, Sci::SCI_GETUNDOCOLLECTION, Sci::SCI_GETREADONLY,
          Sci::SCI_GETLEXER})
        settings.append(QByteArray::number(AEditor.SendScintilla(message)));
    for (const unsigned message :
         {Sci::SCI_GETWORDCHARS, Sci::SCI_GETWHITESPACECHARS, Sci::SCI_GETPUNCTUATIONCHARS}) {
        QByteArray chars(256, '\0');
        chars.truncate(AEditor.SendScintilla(message, 0UL, chars.data()));
        settings.append(chars);
    }
    return settings;
}

} // namespace

// A document filled on another thread must leave the editor as the usual fill leaves it: the
// same text, the settings the editor had, and an undo history that starts at the loaded text.
class TEditorLoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aDocumentFilledElsewhereTakesTheEditorsPlace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fileBytes");
        // Pieces of a few bytes are cut after line feeds, never inside a CR LF or a character.
        QTest::addColumn<qsizetype>("pieceBytes");
        const QString several = QStringLiteral("[Setup]\r\nAppName=中文\r\n\r\nÄÖ; é\r\nx");
        QTest::newRow("lines encoded") << several << false << qsizetype(1 << 19);
        QTest::newRow("lines encoded, in pieces") << several << false << qsizetype(3);
        QTest::newRow("a CR LF file's own bytes, in pieces")
            << QStringLiteral("a\r\nb\r\nÄ") << true << qsizetype(1);
        QTest::newRow("a NUL ends the text")
            << QStringLiteral("a\r\nb") + QChar(0) + QStringLiteral("c\r\nd") << false
            << qsizetype(2);
        QTest::newRow("empty") << QString() << false << qsizetype(4);
    }
    void aDocumentFilledElsewhereTakesTheEditorsPlace()
    {
        QFETCH(QString, text);
        QFETCH(bool, fileBytes);
        QFETCH(qsizetype, pieceBytes);
        TLineList lines;
        lines.SetText(text);
        const QByteArray bytes =
            fileBytes ? TEditorLineSync::LinesAsEditorBytes(lines) : QByteArray();

        QsciScintilla usual;
        SetDocumentSettings(usual);
        TEditorLineSync::LoadEditor(usual, lines, bytes);

        QsciScintilla editor;
        TEditorLoad load(editor, bytes.size() / 2, pieceBytes);
        SetDocumentSettings(editor);
        const QList<QByteArray> settings = DocumentSettings(editor);
        std::thread([&] {
            load.Prepare(lines, bytes);
            while (load.FillPiece()) {
            }
        }).join();
        QVERIFY(load.Attach(editor));

        QCOMPARE(TEditorLineSync::EditorBytes(editor), TEditorLineSync::EditorBytes(usual));
        QCOMPARE(DocumentSettings(editor), settings);
        QCOMPARE(editor.SendScintilla(Sci::SCI_GETMODIFY), 0L);
        QCOMPARE(editor.SendScintilla(Sci::SCI_CANUNDO), 0L);
        editor.SendScintilla(Sci::SCI_ADDTEXT, 1UL, "x");
        QVERIFY(editor.SendScintilla(Sci::SCI_CANUNDO));
        editor.undo();
        QCOMPARE(TEditorLineSync::EditorBytes(editor), TEditorLineSync::EditorBytes(usual));
        QCOMPARE(editor.SendScintilla(Sci::SCI_CANUNDO), 0L);
        // Used up: a second attach has nothing to give.
        QVERIFY(!load.Attach(editor));
    }

    void anUnfilledLoadLeavesTheEditorAlone()
    {
        QsciScintilla editor;
        TEditorLoad load(editor, 0);
        load.Prepare(TLineList(), QByteArray("x\r\n"));
        editor.setText(QStringLiteral("kept"));
        QVERIFY(!load.Attach(editor));
        QCOMPARE(editor.text(), QStringLiteral("kept"));
    }
};

QTEST_MAIN(TEditorLoadTest)
#include "TEditorLoadTest.moc"
