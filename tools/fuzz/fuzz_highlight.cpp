// Any text through the tokenizers: the tokens of a line cover it exactly, in order, and only
// the end of the line gives an empty token; the [Code] states agree however they are computed.

#include "highlight/TPascalTokenizer.h"
#include "highlight/TScriptHighlighter.h"
#include "highlight/TSynISXCodeSyn.h"
#include "highlight/TSynInnoSyn.h"

#include <cstdlib>

using namespace Kestrin;

namespace {

template <typename TTokenizer> void CheckLine(TTokenizer &ATokenizer, QStringView ALine)
{
    qsizetype pos = 0;
    for (; !ATokenizer.GetEol(); ATokenizer.Next()) {
        const QStringView token = ATokenizer.GetToken();
        if (ATokenizer.GetTokenPos() != pos || token.isEmpty() || pos + token.size() > ALine.size())
            std::abort();
        if (token.data() != ALine.data() + pos || ATokenizer.GetTokenAttribute() == nullptr)
            std::abort();
        pos += token.size();
    }
    if (pos != ALine.size() || ATokenizer.GetTokenPos() != pos || !ATokenizer.GetToken().isEmpty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    static TSynInnoSyn inno;
    static TSynISXCodeSyn code;
    static TPascalTokenizer pascal;
    static TScriptHighlighter script;

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    // Lines split at LF only, so that CR reaches the tokenizers as well.
    QList<QStringView> lines;
    for (const QStringView line : QStringView(text).tokenize(u'\n'))
        lines.append(line);

    const QList<bool> states = TScriptHighlighter::LineStates(lines);
    bool inCode = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        inno.SetLine(line, int(i));
        CheckLine(inno, line);
        code.SetLine(line, int(i));
        CheckLine(code, line);
        pascal.SetLine(line, int(i));
        CheckLine(pascal, line);
        if (states[i] != inCode)
            std::abort();
        script.SetLine(line, int(i), inCode);
        inCode = script.GetNextLineInCode();
        if (inCode != TScriptHighlighter::InCodeAfter(states[i], line))
            std::abort();
        CheckLine(script, line);
    }

    // Restyling from the middle after an edit lands on the states of a fresh pass.
    if (lines.size() > 2) {
        QList<bool> updated = states;
        const qsizetype edited = qsizetype(ASize % size_t(lines.size()));
        lines[edited] = QStringView(u"[Code]");
        TScriptHighlighter::UpdateLineStates(updated, lines, edited, edited);
        if (updated != TScriptHighlighter::LineStates(lines))
            std::abort();
    }
    return 0;
}
