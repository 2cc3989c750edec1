#pragma once

#include "highlight/TSynISXCodeSyn.h"
#include "highlight/TSynInnoSyn.h"

#include <QList>
#include <QStringList>
#include <QStringView>

namespace Kestrin {

// The script editor's highlighting: the lines after a [Code] header, up to the next header of
// another section, are Pascal; everything else, the header lines included, is script. The only
// thing one line hands to the next is whether it is inside [Code], so an editor that keeps that
// flag per line can restyle from any line on.
class TScriptHighlighter
{
public:
    TScriptHighlighter() = default;
    TScriptHighlighter(const TScriptHighlighter &) = delete;
    TScriptHighlighter &operator=(const TScriptHighlighter &) = delete;

    // A [Code] header, in any letter case, possibly indented by blanks and tabs.
    static bool IsCodeStart(QStringView ALine);
    // The header of any section other than [Code].
    static bool IsCodeEnd(QStringView ALine);
    // Whether the line after ALine is inside [Code], given whether ALine is.
    static bool InCodeAfter(bool AInCode, QStringView ALine)
    {
        if (!MayBeHeader(ALine))
            return AInCode;
        return IsCodeStart(ALine) || (AInCode && !IsCodeEnd(ALine));
    }

    // Splits at CR LF, LF or CR, as the editor does; a final line break ends the last line.
    static QList<QStringView> SplitLines(QStringView AText);
    // For each line, whether it starts inside [Code].
    static QList<bool> LineStates(const QList<QStringView> &ALines);
    static QList<bool> LineStates(const QStringList &ALines);
    // After lines AFirst to ALast were edited (AStates already holding one flag per line, the
    // flags of the edited lines and those after them possibly stale, AStates[AFirst] right),
    // brings AStates up to date and returns the line before which nothing changed: the editor
    // restyles lines AFirst up to it.
    static qsizetype UpdateLineStates(QList<bool> &AStates, const QList<QStringView> &ALines,
                                      qsizetype AFirst, qsizetype ALast);

    // Starts ALine, which begins inside [Code] when AInCode is set, and reads its first token.
    void SetLine(QStringView ALine, int ALineNumber, bool AInCode);
    void Next();
    bool GetEol() const { return FCodeLine ? FCode.GetEol() : FScript.GetEol(); }
    QStringView GetToken() const { return FCodeLine ? FCode.GetToken() : FScript.GetToken(); }
    qsizetype GetTokenPos() const
    {
        return FCodeLine ? FCode.GetTokenPos() : FScript.GetTokenPos();
    }
    // The kind number of the tokenizer that has the line (see IsCodeLine()).
    int GetTokenKind() const { return FCodeLine ? FCode.GetTokenKind() : FScript.GetTokenKind(); }
    THighlightAttribute *GetTokenAttribute() const
    {
        return FCodeLine ? FCode.GetTokenAttribute() : FScript.GetTokenAttribute();
    }
    // Whether the current line is tokenized as Pascal.
    bool IsCodeLine() const { return FCodeLine; }
    // Whether the next line starts inside [Code].
    bool GetNextLineInCode() const { return FNextInCode; }

    THighlightAttribute *GetDefaultAttribute(THighlightRole ARole) const
    {
        return FScript.GetDefaultAttribute(ARole);
    }
    static QString GetLanguageName() { return TSynInnoSyn::GetLanguageName(); }
    static QString GetDefaultFilter() { return TSynInnoSyn::GetDefaultFilter(); }
    static QString GetSampleSource() { return TSynInnoSyn::GetSampleSource(); }

    TSynInnoSyn &Script() { return FScript; }
    TSynISXCodeSyn &Code() { return FCode; }

private:
    // Both expressions need a "[" after blanks and tabs: most lines are turned away here.
    static bool MayBeHeader(QStringView ALine)
    {
        for (const QChar c : ALine) {
            if (c != u' ' && c != u'\t')
                return c == u'[';
        }
        return false;
    }

    TSynInnoSyn FScript;
    TSynISXCodeSyn FCode;
    bool FCodeLine = false;
    bool FNextInCode = false;
};

} // namespace Kestrin
