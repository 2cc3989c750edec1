/*
 * Checks that the lexer adapter colours an editor's text with the styles it assigns to the
 * highlighter's attributes. The test fills an editor with a script that holds non-ASCII text and
 * colours the whole document. It then reads the style at each token's UTF-8 byte position. Each is
 * compared with the style the adapter reports for the attribute of a given storage name, looked up
 * among the script attributes first and then among the code attributes. A section header is then
 * removed and the text recoloured, to show that the colouring follows the section structure.
 */
#include "mainwindow/TScriptLexerAdapter.h"

#include "highlight/TScriptHighlighter.h"

#include <Qsci/qsciscintilla.h>

#include <QTest>

using namespace Kestrin;

class TScriptLexerAdapterTest : public QObject
{
    Q_OBJECT

private:
    // The style at the UTF-8 byte offset of the first occurrence of ANeedle in line ALine.
    static int StyleAt(QsciScintilla &AEditor, int ALine, const QString &ANeedle)
    {
        const QString line = AEditor.text(ALine);
        const qsizetype column = line.indexOf(ANeedle);
        Q_ASSERT(column >= 0);
        const long position = AEditor.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, ALine) +
                              line.left(column).toUtf8().size();
        return int(AEditor.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, position));
    }

private Q_SLOTS:
    void stylesScriptAndCode()
    {
        TScriptHighlighter highlighter;
        QsciScintilla editor;
        TScriptLexerAdapter lexer(highlighter);
        editor.setLexer(&lexer);
        editor.setText(
            QStringLiteral("[Setup]\n"
                           "AppName=\"中文名称\"; 注释\n"
                           "[Files]\n"
                           "Source: \"中文\\程序.exe\"; DestDir: {app}; Flags: ignoreversion\n"
                           "[Code]\n"
                           "function InitializeSetup(): Boolean;\n"
                           "begin Result := True; end;\n"
                           "[Run]\n"
                           "Filename: \"{app}\\x.exe\"\n"));
        // Styles the whole document at once (end -1), so styles can be read without showing or
        // painting the widget.
        editor.SendScintilla(QsciScintilla::SCI_COLOURISE, 0, -1);

        TSynInnoSyn &script = highlighter.Script();
        const auto styleOf = [&](const char *AStorageName) {
            for (THighlightAttribute *attribute : script.GetAttributes()) {
                if (attribute->GetStorageName() == QString::fromUtf8(AStorageName))
                    return lexer.StyleOf(attribute);
            }
            for (THighlightAttribute *attribute : highlighter.Code().GetAttributes()) {
                if (attribute->GetStorageName() == QString::fromUtf8(AStorageName))
                    return lexer.StyleOf(attribute);
            }
            // No attribute has that name, and -1 is no style Scintilla reports, so the comparison
            // fails.
            return -1;
        };
        QCOMPARE(StyleAt(editor, 0, QStringLiteral("[Setup]")), styleOf("Section"));
        QCOMPARE(StyleAt(editor, 3, QStringLiteral("Source")), styleOf("ReservedWord"));
        // After a Chinese string the byte offsets still line up.
        QCOMPARE(StyleAt(editor, 3, QStringLiteral("DestDir")), styleOf("ReservedWord"));
        QCOMPARE(StyleAt(editor, 3, QStringLiteral("{app}")), styleOf("Directive"));
        QCOMPARE(StyleAt(editor, 3, QStringLiteral("ignoreversion")), styleOf("Parameter"));
        QCOMPARE(StyleAt(editor, 3, QStringLiteral("中文")), styleOf("String"));
        // Inside [Code] the Pascal tokenizer colours, and it stops at the next header.
        QCOMPARE(StyleAt(editor, 5, QStringLiteral("InitializeSetup")), styleOf("事件函数"));
        // Only shows that the Pascal colouring took over, without naming which attribute "begin"
        // gets.
        QVERIFY(StyleAt(editor, 6, QStringLiteral("begin")) != styleOf("Identifier"));
        QCOMPARE(StyleAt(editor, 8, QStringLiteral("Filename")), styleOf("ReservedWord"));

        // Removing the [Code] header turns its lines back into script text.
        editor.setSelection(4, 0, 5, 0);
        editor.removeSelectedText();
        editor.SendScintilla(QsciScintilla::SCI_COLOURISE, 0, -1);
        QCOMPARE(StyleAt(editor, 4, QStringLiteral("InitializeSetup")), styleOf("Identifier"));
    }
};

QTEST_MAIN(TScriptLexerAdapterTest)
#include "TScriptLexerAdapterTest.moc"
