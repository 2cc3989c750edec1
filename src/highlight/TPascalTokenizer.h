#pragma once

#include "highlight/THighlightAttribute.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace Kestrin {

// Pascal (and Pascal Script) one line at a time. Nothing carries over between lines: a comment
// or string left open ends with its line, so that a line is coloured the same wherever it stands.
class TPascalTokenizer
{
public:
    enum TPascalTokenKind {
        ptComment,   // { }, (* *) and //
        ptDirective, // {$ } and (*$ *)
        ptIdentifier,
        ptReservedWord,
        ptNull,   // the end of the line
        ptNumber, // 12, 1.5e3, $FF
        ptSpace,
        ptString, // 'it''s' and character codes such as #13 or #$0D
        ptSymbol,
        ptUnknown, // a character Pascal has no use for outside strings and comments
    };

    TPascalTokenizer();
    TPascalTokenizer(const TPascalTokenizer &) = delete;
    TPascalTokenizer &operator=(const TPascalTokenizer &) = delete;

    // Starts ALine and reads its first token. The view must stay valid while tokenizing it.
    void SetLine(QStringView ALine, int ALineNumber);
    // Starts ALine without reading a token; NextFrom() reads the first.
    void StartLine(QStringView ALine, int ALineNumber);
    void Next();
    // Reads the token at APos of the current line instead of the one after the last token: lets
    // a tokenizer built on this one claim some tokens itself and hand the rest over.
    void NextFrom(qsizetype APos);
    bool GetEol() const { return FTokenKind == ptNull; }
    QStringView GetToken() const { return FLine.sliced(FTokenPos, FRun - FTokenPos); }
    qsizetype GetTokenPos() const { return FTokenPos; }
    qsizetype GetTokenEnd() const { return FRun; }
    int GetTokenKind() const { return FTokenKind; }
    TPascalTokenKind GetTokenId() const { return FTokenKind; }
    THighlightAttribute *GetTokenAttribute() const { return FKindAttributes[FTokenKind]; }
    int GetLineNumber() const { return FLineNumber; }

    THighlightAttribute *GetDefaultAttribute(THighlightRole ARole) const;
    const QList<THighlightAttribute *> &GetAttributes() const { return FAttributes; }
    static QString GetLanguageName();
    static QString GetDefaultFilter();
    static QString GetSampleSource();

    // The colours of the main window's code editor before the user's saved attributes apply.
    void ApplyCodeEditorDefaults();

    THighlightAttribute FCommentAttri;
    // Stored apart from the "Directive" name that the [Code] highlighter gives the preprocessor.
    THighlightAttribute FDirectiveAttri;
    THighlightAttribute FIdentifierAttri;
    THighlightAttribute FReservedWordAttri;
    THighlightAttribute FNumberAttri;
    THighlightAttribute FSpaceAttri;
    THighlightAttribute FStringAttri;
    THighlightAttribute FSymbolAttri;

private:
    void ScanBlockComment(qsizetype AFrom);
    void ScanNumber();

    QStringView FLine;
    int FLineNumber = 0;
    qsizetype FTokenPos = 0;
    qsizetype FRun = 0;
    TPascalTokenKind FTokenKind = ptNull;
    THighlightAttribute *FKindAttributes[ptUnknown + 1] = {};
    QList<THighlightAttribute *> FAttributes;
};

} // namespace Kestrin
