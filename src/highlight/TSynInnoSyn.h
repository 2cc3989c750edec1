#pragma once

#include "highlight/THighlightAttribute.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace Kestrin {

// Colours Inno Setup script text one line at a time: section headers, directive and parameter
// names, flag words, constants in braces, preprocessor lines, strings and comments. Nothing
// carries over from one line to the next: an open comment, string or brace ends with its line.
class TSynInnoSyn
{
public:
    // The order is visible as each token's kind number.
    enum TtkTokenKind {
        tkComment,
        tkConstant,
        tkIdentifier,
        tkKey,
        tkKeyOrParameter,
        tkNull,
        tkNumber,
        tkParameter,
        tkSection,
        tkSpace,
        tkString,
        tkSymbol,
        tkUnknown,
        tkISPP,
        tkCompilerDirective,
    };

    TSynInnoSyn();
    TSynInnoSyn(const TSynInnoSyn &) = delete;
    TSynInnoSyn &operator=(const TSynInnoSyn &) = delete;

    // Starts ALine and reads its first token. The view must stay valid while tokenizing it.
    void SetLine(QStringView ALine, int ALineNumber);
    void Next();
    bool GetEol() const { return FTokenKind == tkNull; }
    QStringView GetToken() const { return FLine.sliced(FTokenPos, FRun - FTokenPos); }
    qsizetype GetTokenPos() const { return FTokenPos; }
    int GetTokenKind() const { return FTokenKind; }
    TtkTokenKind GetTokenId() const { return FTokenKind; }
    THighlightAttribute *GetTokenAttribute() const { return FKindAttributes[FTokenKind]; }
    int GetLineNumber() const { return FLineNumber; }

    THighlightAttribute *GetDefaultAttribute(THighlightRole ARole) const;
    const QList<THighlightAttribute *> &GetAttributes() const { return FAttributes; }
    static QString GetLanguageName();
    static QString GetDefaultFilter();
    static QString GetSampleSource();

    // The colours the main window starts from before the user's saved attributes apply.
    void ApplyMainWindowDefaults();

    THighlightAttribute FCommentAttri;
    THighlightAttribute FIdentifierAttri;
    THighlightAttribute FIllegalCharAttri;
    THighlightAttribute FKeyAttri;
    THighlightAttribute FNumberAttri;
    THighlightAttribute FSpaceAttri;
    THighlightAttribute FStringAttri;
    THighlightAttribute FConstantAttri; // stored as "Directive"
    THighlightAttribute FSymbolAttri;
    THighlightAttribute FISPPAttri;
    THighlightAttribute FCompilerDirectiveAttri;
    THighlightAttribute FParameterAttri;
    THighlightAttribute FSectionAttri;

private:
    void ScanBrace();
    void ScanIdentifier();

    QStringView FLine;
    int FLineNumber = 0;
    qsizetype FTokenPos = 0;
    qsizetype FRun = 0;
    // Where the first character above a blank stands: a semicolon after it is no comment.
    qsizetype FFirstNonBlank = 0;
    // A line the preprocessor takes for itself ("#" after any blanks): its words are the
    // preprocessor's, never [Setup] directives or entry parameters, and it has its own comments.
    bool FPreprocessorLine = false;
    TtkTokenKind FTokenKind = tkNull;
    THighlightAttribute *FKindAttributes[tkCompilerDirective + 1] = {};
    QList<THighlightAttribute *> FAttributes;
};

} // namespace Kestrin
