/*
 * Picks, line by line, which tokenizer colours a script line: two regular expressions, built on
 * first use, recognise a [Code] header and any other section header, and MayBeHeader screens lines
 * before either runs. LineStates works out each line's [Code] flag from the top, UpdateLineStates
 * repairs the flags after an edit, and SetLine uses one line's flag to choose the tokenizer and
 * derive the next line's flag.
 */
#include "highlight/TScriptHighlighter.h"

#include "platform/TextFile.h"

#include <QRegularExpression>

namespace Kestrin {

namespace {

const QRegularExpression &CodeStartExpression()
{
    static const QRegularExpression expression = [] {
        QRegularExpression e(QStringLiteral("^[\\t ]*\\[[Cc][Oo][Dd][Ee]\\]"));
        e.optimize();
        return e;
    }();
    return expression;
}

// Matches a bracketed name other than code in any case: the alternatives branch off at the first
// differing letter, so "[Setup]" matches at [^Cc], "[Components]" at [^dD], "[Codex]" at the last
// branch, and "[Code]" fails them all.
const QRegularExpression &CodeEndExpression()
{
    static const QRegularExpression expression = [] {
        QRegularExpression e(QStringLiteral(
            "^[\\t ]*\\[(|[^Cc].*|[Cc](|[^Oo].*|[Oo](|[^dD].*|[Dd](|[^eE].*|[Ee][^\\]].*))))\\]"));
        e.optimize();
        return e;
    }();
    return expression;
}

template <typename TLines> QList<bool> StatesOf(const TLines &ALines)
{
    QList<bool> states;
    states.reserve(ALines.size());
    bool inCode = false;
    for (const auto &line : ALines) {
        states.append(inCode);
        inCode = TScriptHighlighter::InCodeAfter(inCode, line);
    }
    return states;
}

} // namespace

bool TScriptHighlighter::IsCodeStart(QStringView ALine)
{
    return MayBeHeader(ALine) && CodeStartExpression().match(ALine).hasMatch();
}

bool TScriptHighlighter::IsCodeEnd(QStringView ALine)
{
    return MayBeHeader(ALine) && CodeEndExpression().match(ALine).hasMatch();
}

QList<QStringView> TScriptHighlighter::SplitLines(QStringView AText)
{
    return SplitLineViews(AText);
}

QList<bool> TScriptHighlighter::LineStates(const QList<QStringView> &ALines)
{
    return StatesOf(ALines);
}

QList<bool> TScriptHighlighter::LineStates(const QStringList &ALines)
{
    return StatesOf(ALines);
}

qsizetype TScriptHighlighter::UpdateLineStates(QList<bool> &AStates,
                                               const QList<QStringView> &ALines, qsizetype AFirst,
                                               qsizetype ALast)
{
    AStates.resize(ALines.size());
    qsizetype line = AFirst;
    for (; line + 1 < ALines.size(); ++line) {
        const bool next = InCodeAfter(AStates[line], ALines[line]);
        if (line >= ALast && AStates[line + 1] == next)
            break;
        AStates[line + 1] = next;
    }
    return qMin(line + 1, ALines.size());
}

void TScriptHighlighter::SetLine(QStringView ALine, int ALineNumber, bool AInCode)
{
    bool start = false;
    bool end = false;
    if (MayBeHeader(ALine)) {
        start = CodeStartExpression().match(ALine).hasMatch();
        end = !start && CodeEndExpression().match(ALine).hasMatch();
    }
    // A header line is script even inside [Code]: it shows as a section.
    FCodeLine = AInCode && !start && !end;
    // E.g. "[Code]" met outside code: FCodeLine is false, so the script tokenizer colours it as a
    // section, and FNextInCode is true.
    FNextInCode = start || (AInCode && !end);
    if (FCodeLine)
        FCode.SetLine(ALine, ALineNumber);
    else
        FScript.SetLine(ALine, ALineNumber);
}

void TScriptHighlighter::Next()
{
    if (FCodeLine)
        FCode.Next();
    else
        FScript.Next();
}

} // namespace Kestrin
