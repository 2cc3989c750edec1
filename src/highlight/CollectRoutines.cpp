#include "highlight/CollectRoutines.h"

#include "highlight/TPascalTokenizer.h"
#include "platform/StringUtils.h"

#include <QHash>

namespace Kestrin {

namespace {

enum class TCommentState { None, Brace, ParenStar };

// The comment state after ALine, from the state before it: braces and paren-star comments run
// on over lines, a double slash ends with its line, and quotes hide all three.
TCommentState StateAfter(QStringView ALine, TCommentState AState)
{
    const qsizetype size = ALine.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = ALine[i];
        switch (AState) {
        case TCommentState::Brace:
            if (c == u'}')
                AState = TCommentState::None;
            continue;
        case TCommentState::ParenStar:
            if (c == u'*' && i + 1 < size && ALine[i + 1] == u')') {
                AState = TCommentState::None;
                ++i;
            }
            continue;
        case TCommentState::None:
            break;
        }
        if (c == u'{') {
            AState = TCommentState::Brace;
        } else if (c == u'(' && i + 1 < size && ALine[i + 1] == u'*') {
            AState = TCommentState::ParenStar;
            ++i;
        } else if (c == u'/' && i + 1 < size && ALine[i + 1] == u'/') {
            return AState;
        } else if (c == u'\'') {
            const qsizetype close = ALine.indexOf(u'\'', i + 1);
            if (close < 0)
                return AState; // a string left open ends with its line
            i = close;
        }
    }
    return AState;
}

// The routine's name as the line spells it: before ";", before "(", before ":", after the
// first blank.
QString RoutineName(QStringView ALine)
{
    QStringView name = ALine;
    for (const char16_t stop : {u';', u'(', u':'}) {
        const qsizetype at = name.indexOf(stop);
        if (at >= 0)
            name = name.first(at);
    }
    const qsizetype blank = name.indexOf(u' ');
    return blank < 0 ? QString() : name.sliced(blank + 1).toString();
}

} // namespace

void CollectRoutines(const QList<QStringView> &ALines, TNumberedLines &AResult, bool AFunctions,
                     bool AProcedures)
{
    AResult.clear();
    // Where each name stands in AResult, by its lower-case form; removed entries leave a gap
    // that is squeezed out at the end, so a long text stays linear.
    QHash<QString, qsizetype> listed;
    QList<bool> removed;
    TPascalTokenizer tokenizer;
    TCommentState state = TCommentState::None;
    for (qsizetype i = 0; i < ALines.size(); ++i) {
        const QStringView line = ALines[i];
        const TCommentState before = state;
        state = StateAfter(line, state);
        if (before != TCommentState::None || line.isEmpty() || line[0].isSpace())
            continue;
        const QStringView trimmed = TrimView(line);
        const bool function = AFunctions && StartsWithAsciiCI(trimmed, u"function ");
        const bool procedure = AProcedures && StartsWithAsciiCI(trimmed, u"procedure ");
        if (!function && !procedure)
            continue;
        tokenizer.SetLine(line, int(i));
        if (tokenizer.GetTokenKind() != TPascalTokenizer::ptReservedWord ||
            tokenizer.GetTokenPos() != 0)
            continue;
        const QString name = RoutineName(line);
        const QString key = name.toLower();
        const auto found = listed.constFind(key);
        if (found != listed.constEnd())
            removed[*found] = true;
        listed.insert(key, AResult.size());
        AResult.append(TNumberedLine{name, int(i + 1)});
        removed.append(false);
    }
    qsizetype kept = 0;
    for (qsizetype i = 0; i < AResult.size(); ++i) {
        if (!removed[i])
            AResult[kept++] = std::move(AResult[i]);
    }
    AResult.resize(kept);
}

} // namespace Kestrin
