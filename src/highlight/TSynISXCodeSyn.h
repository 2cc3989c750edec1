#pragma once

#include "highlight/TPascalTokenizer.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace Kestrin {

// Colours the Pascal of a [Code] section: Pascal tokens, plus preprocessor directives ("#if"),
// inline preprocessor constants ("{#AppName}") and the names of the event functions that
// Setup calls. Like the Pascal tokenizer underneath, it keeps nothing between lines.
class TSynISXCodeSyn
{
public:
    enum TtkTokenKind {
        tkConstant,
        tkDirective,
        tkEventFunction,
        // The Pascal tokenizer's kinds follow, each shifted by this offset.
        tkPascalOffset = 4,
    };
    // The kind number a Pascal token is reported with.
    static constexpr int PascalKind(TPascalTokenizer::TPascalTokenKind AKind)
    {
        return int(AKind) + tkPascalOffset;
    }

    TSynISXCodeSyn();
    TSynISXCodeSyn(const TSynISXCodeSyn &) = delete;
    TSynISXCodeSyn &operator=(const TSynISXCodeSyn &) = delete;

    // Starts ALine and reads its first token. The view must stay valid while tokenizing it.
    void SetLine(QStringView ALine, int ALineNumber);
    void Next();
    bool GetEol() const { return FOwnKind < 0 && FPascal.GetEol(); }
    QStringView GetToken() const { return FLine.sliced(FTokenPos, FRun - FTokenPos); }
    qsizetype GetTokenPos() const { return FTokenPos; }
    int GetTokenKind() const
    {
        return FOwnKind >= 0 ? FOwnKind : FPascal.GetTokenKind() + tkPascalOffset;
    }
    THighlightAttribute *GetTokenAttribute() const;
    int GetLineNumber() const { return FPascal.GetLineNumber(); }

    THighlightAttribute *GetDefaultAttribute(THighlightRole ARole) const
    {
        return FPascal.GetDefaultAttribute(ARole);
    }
    // The Pascal attributes, then Constant, Directive and the event functions'.
    const QList<THighlightAttribute *> &GetAttributes() const { return FAttributes; }
    static QString GetLanguageName();
    static QString GetDefaultFilter();
    static QString GetSampleSource();

    // The colours the main window starts from before the user's saved attributes apply.
    void ApplyMainWindowDefaults();

    TPascalTokenizer &Pascal() { return FPascal; }
    const TPascalTokenizer &Pascal() const { return FPascal; }

    THighlightAttribute FConstantAttri;
    THighlightAttribute FDirectiveAttri;
    THighlightAttribute FEventFunctionAttri;

private:
    TPascalTokenizer FPascal;
    QStringView FLine;
    qsizetype FTokenPos = 0;
    qsizetype FRun = 0;
    qsizetype FFirstNonBlank = 0; // a "#" there opens a directive line
    int FOwnKind = -1; // one of the first three kinds, or -1 while the Pascal token stands
    THighlightAttribute *FOwnAttributes[tkEventFunction + 1] = {};
    QList<THighlightAttribute *> FAttributes;
};

} // namespace Kestrin
