// Colouring the generated 100,000-line script in an offscreen QScintilla editor: the Inno
// Setup lexer that Scintilla carries, our tokenizers through the lexer adapter, and the
// editor's own floor. The bare tokenizers on the same text (HighlightBench.cpp) run in the
// same program.

#include "ScriptGenerator.h"

#include "highlight/TScriptHighlighter.h"
#include "mainwindow/TScriptLexerAdapter.h"

#include <Qsci/qscilexercustom.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace Kestrin;

namespace {

// Generated on the first call and then shared, so all three benchmarks colour the same 100,000
// lines.
const QByteArray &ScriptBytes()
{
    static const QByteArray bytes = KestrinBench::GenerateScript(100'000);
    return bytes;
}

void LoadText(QsciScintilla &AEditor)
{
    // Undo collection is switched off so that setting the text records no undo step.
    AEditor.SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 0L);
    // SCI_SETTEXT reads up to a terminating zero, which QByteArray::constData provides.
    AEditor.SendScintilla(QsciScintilla::SCI_SETTEXT, ScriptBytes().constData());
}

void Colourise(QsciScintilla &AEditor)
{
    // Clearing the styles first makes every iteration start unstyled; 0 to -1 asks for the whole
    // text to be coloured.
    AEditor.SendScintilla(QsciScintilla::SCI_CLEARDOCUMENTSTYLE);
    AEditor.SendScintilla(QsciScintilla::SCI_COLOURISE, 0L, -1L);
}

void BM_ScintillaInnoLexer(benchmark::State &state)
{
    QsciScintilla editor;
    editor.SendScintilla(QsciScintilla::SCI_SETLEXER, QsciScintilla::SCLEX_INNOSETUP);
    // Six lists, filled from index 0 to 5: section names, [Setup] directives, entry parameters,
    // preprocessor words, Pascal words, and one empty list.
    const char *keywords[] = {
        "code components custommessages dirs files icons ini installdelete langoptions "
        "languages messages registry run setup types tasks uninstalldelete uninstallrun",
        "allownoicons appname appversion compression defaultdirname defaultgroupname "
        "outputbasefilename solidcompression wizardstyle privilegesrequired",
        "source destdir destname flags name filename parameters workingdir root subkey "
        "valuetype valuename valuedata components tasks languages check minversion",
        "define include if ifdef ifndef else elif endif emit expr insert undef",
        "and begin break case const continue do downto else end except exit false finally for "
        "function if not of or procedure repeat then to true try until uses var while with",
        ""};
    for (long list = 0; list < 6; ++list)
        editor.SendScintilla(QsciScintilla::SCI_SETKEYWORDS, list, keywords[list]);
    LoadText(editor);
    for (auto _ : state)
        Colourise(editor);
    state.SetItemsProcessed(state.iterations() * 100'000);
}
BENCHMARK(BM_ScintillaInnoLexer)->Unit(benchmark::kMillisecond);

void BM_AdapterStyling(benchmark::State &state)
{
    TScriptHighlighter highlighter;
    QsciScintilla editor;
    // The adapter passes the editor's styling requests to the highlighter's tokenizers.
    TScriptLexerAdapter lexer(highlighter);
    editor.setLexer(&lexer);
    LoadText(editor);
    for (auto _ : state)
        Colourise(editor);
    state.SetItemsProcessed(state.iterations() * 100'000);
}
BENCHMARK(BM_AdapterStyling)->Unit(benchmark::kMillisecond);

// What any lexer adapter pays the editor: the text fetched once and one style pushed for every
// byte, with nothing tokenized.
class TStyleFloorLexer : public QsciLexerCustom
{
public:
    const char *language() const override { return "Floor"; }
    QString description(int) const override { return QStringLiteral("Default"); }
    // For AStart 0 and AEnd 10 the buffer holds 11 bytes, room for 10 characters and the
    // terminating zero SCI_GETTEXTRANGE writes, while 10 styles are pushed.
    void styleText(int AStart, int AEnd) override
    {
        QByteArray bytes(AEnd - AStart + 1, '\0');
        editor()->SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, AStart, AEnd, bytes.data());
        // Style 0 for every byte: no tokenizing, only the transfer.
        const QByteArray styles(AEnd - AStart, '\0');
        // startStyling sets the position from which SCI_SETSTYLINGEX applies the styles.
        startStyling(AStart);
        editor()->SendScintilla(QsciScintilla::SCI_SETSTYLINGEX, styles.size(), styles.constData());
    }
};

void BM_EditorStylingFloor(benchmark::State &state)
{
    QsciScintilla editor;
    TStyleFloorLexer lexer;
    editor.setLexer(&lexer);
    LoadText(editor);
    for (auto _ : state)
        Colourise(editor);
    state.SetItemsProcessed(state.iterations() * 100'000);
}
BENCHMARK(BM_EditorStylingFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return KestrinBench::RunBenchmarks(argc, argv);
}
