/*
 * Splits one line of Pascal text at a time into tokens, each with a kind that maps to one of eight
 * highlight attributes the tokenizer owns. SetLine or StartLine fixes the line view and resets the
 * position; each Next call reads one token from FRun, records its start in FTokenPos and leaves
 * FRun just past it, while NextFrom restarts at a given position. Block comments are scanned only
 * to the end of the current line, so carrying them over lines is left to the caller. The line is
 * held as a view, so its text must outlive the tokenizing of that line.
 */
#include "highlight/TPascalTokenizer.h"

namespace Kestrin {

namespace {

// The reserved words of Pascal Script plus the Object Pascal ones a [Code] section may borrow
// from Delphi examples; true and false read as words, not as identifiers.
constexpr QStringView ReservedWords =
    u"and,array,as,asm,begin,case,class,const,constructor,destructor,div,do,downto,else,end,"
    u"except,export,external,false,file,finalization,finally,for,forward,function,goto,if,"
    u"implementation,in,inherited,initialization,interface,is,label,mod,nil,not,object,of,or,"
    u"out,packed,procedure,program,property,raise,record,repeat,resourcestring,set,shl,shr,"
    u"string,then,threadvar,to,true,try,type,unit,until,uses,var,while,with,xor";

const TWordTable &Reserved()
{
    // The table is built once, on first use; C++ makes this static initialisation thread-safe.
    static const TWordTable table = [] {
        TWordTable words;
        // The value 1 is what Next tests with "> 0", against Find's default of -1 for words not
        // listed.
        words.Add(ReservedWords, 1);
        return words;
    }();
    return table;
}

bool IsHexChar(char16_t c)
{
    return IsDigitChar(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

TPascalTokenizer::TPascalTokenizer()
    : FCommentAttri(QStringLiteral("Comment"), QStringLiteral("注释")),
      FDirectiveAttri(QStringLiteral("CompilerDirective"), QStringLiteral("编译程序指令")),
      FIdentifierAttri(QStringLiteral("Identifier"), QStringLiteral("标识符")),
      FReservedWordAttri(QStringLiteral("ReservedWord"), QStringLiteral("保留字")),
      FNumberAttri(QStringLiteral("Number"), QStringLiteral("编号")),
      FSpaceAttri(QStringLiteral("Space"), QStringLiteral("Space")),
      FStringAttri(QStringLiteral("String"), QStringLiteral("字符串")),
      FSymbolAttri(QStringLiteral("Symbol"), QStringLiteral("符号"))
{
    // Only these three differ from the defaults: italic comments, teal italic directives and bold
    // reserved words; the rest keep clNone and no style.
    FCommentAttri.Set(clNone, fsItalic);
    FDirectiveAttri.Set(clTeal, fsItalic);
    FReservedWordAttri.Set(clNone, fsBold);

    FAttributes = {&FCommentAttri, &FDirectiveAttri, &FIdentifierAttri, &FReservedWordAttri,
                   &FNumberAttri,  &FSpaceAttri,     &FStringAttri,     &FSymbolAttri};

    // The array is indexed by token kind, so each kind needs an entry: ptNull has no attribute,
    // and ptUnknown borrows the identifier style.
    FKindAttributes[ptComment] = &FCommentAttri;
    FKindAttributes[ptDirective] = &FDirectiveAttri;
    FKindAttributes[ptIdentifier] = &FIdentifierAttri;
    FKindAttributes[ptReservedWord] = &FReservedWordAttri;
    FKindAttributes[ptNull] = nullptr;
    FKindAttributes[ptNumber] = &FNumberAttri;
    FKindAttributes[ptSpace] = &FSpaceAttri;
    FKindAttributes[ptString] = &FStringAttri;
    FKindAttributes[ptSymbol] = &FSymbolAttri;
    FKindAttributes[ptUnknown] = &FIdentifierAttri;
}

void TPascalTokenizer::ApplyCodeEditorDefaults()
{
    // Set on the comment attribute also clears its italic; the other attributes change colour only
    // and keep their styles.
    FCommentAttri.Set(clGreen, 0);
    FDirectiveAttri.SetForeground(0xFF8000);
    FReservedWordAttri.SetForeground(clRed);
    FNumberAttri.SetForeground(clBlue);
    FStringAttri.SetForeground(clFuchsia);
}

THighlightAttribute *TPascalTokenizer::GetDefaultAttribute(THighlightRole ARole) const
{
    switch (ARole) {
    case THighlightRole::Comment:
        return FKindAttributes[ptComment];
    case THighlightRole::Identifier:
        return FKindAttributes[ptIdentifier];
    case THighlightRole::Keyword:
        return FKindAttributes[ptReservedWord];
    case THighlightRole::String:
        return FKindAttributes[ptString];
    case THighlightRole::Whitespace:
        return FKindAttributes[ptSpace];
    case THighlightRole::Symbol:
        return FKindAttributes[ptSymbol];
    }
    // Reached only for a value outside the enum's six roles.
    return nullptr;
}

QString TPascalTokenizer::GetLanguageName()
{
    return QStringLiteral("Pascal");
}

QString TPascalTokenizer::GetDefaultFilter()
{
    return QStringLiteral("Pascal 源文件 (*.pas;*.pp;*.inc)|*.pas;*.pp;*.inc");
}

QString TPascalTokenizer::GetSampleSource()
{
    return QStringLiteral("{ Counts the lines of a text }\r\n"
                          "function CountLines(const S: String): Integer;\r\n"
                          "var\r\n"
                          "  I: Integer;\r\n"
                          "begin\r\n"
                          "  Result := 1;\r\n"
                          "  for I := 1 to Length(S) do\r\n"
                          "    if S[I] = #10 then\r\n"
                          "      Result := Result + 1; // LF ends a line\r\n"
                          "  {$IFDEF DEBUG} Log('Lines: ' + IntToStr(Result)); {$ENDIF}\r\n"
                          "end;\r\n");
}

void TPascalTokenizer::StartLine(QStringView ALine, int ALineNumber)
{
    FLine = ALine;
    FLineNumber = ALineNumber;
    FRun = 0;
    FTokenPos = 0;
    // The kind stays ptNull until Next runs, so StartLine alone yields no token; SetLine scans the
    // first one at once.
    FTokenKind = ptNull;
}

void TPascalTokenizer::SetLine(QStringView ALine, int ALineNumber)
{
    StartLine(ALine, ALineNumber);
    Next();
}

void TPascalTokenizer::NextFrom(qsizetype APos)
{
    FRun = APos;
    Next();
}

void TPascalTokenizer::Next()
{
    // The start is recorded before any scanning, so every branch below only has to advance FRun.
    FTokenPos = FRun;
    const qsizetype length = FLine.size();
    // At line end the token is ptNull and zero long, which tells a caller to stop.
    if (FRun >= length) {
        FTokenKind = ptNull;
        return;
    }
    const char16_t *line = FLine.utf16();
    const char16_t c = line[FRun];
    // A zero stands for "no next character", so lookahead tests need no separate bounds check.
    const char16_t next = FRun + 1 < length ? line[FRun + 1] : u'\0';
    switch (c) {
    case u'{':
        // Example: "{$IFDEF X} y" gives a directive 10 characters long, ending after the brace; an
        // unclosed brace runs to the line end.
        FTokenKind = next == u'$' ? ptDirective : ptComment;
        while (FRun < length && line[FRun] != u'}')
            ++FRun;
        FRun = qMin(FRun + 1, length);
        break;
    case u'(':
        if (next == u'*') {
            // The "$" that makes a directive sits at the third character, after "(*".
            FTokenKind = (FRun + 2 < length && line[FRun + 2] == u'$') ? ptDirective : ptComment;
            ScanBlockComment(FRun + 2);
        } else {
            FTokenKind = ptSymbol;
            ++FRun;
        }
        break;
    case u'/':
        FTokenKind = next == u'/' ? ptComment : ptSymbol;
        // A double slash takes the rest of the line as a comment.
        FRun = next == u'/' ? length : FRun + 1;
        break;
    case u'\'':
        FTokenKind = ptString;
        ++FRun;
        while (FRun < length) {
            // Example: 'it''s' is one string token, since the doubled apostrophe is stepped over
            // and the scan ends after the last one; an unclosed string runs to the line end.
            if (line[FRun++] == u'\'') {
                if (FRun < length && line[FRun] == u'\'')
                    ++FRun; // a doubled apostrophe stands for one
                else
                    break;
            }
        }
        break;
    case u'#':
        // Character constants such as #13 and #$0D are coloured as strings; a lone "#", or "#$"
        // without a hex digit, is a symbol.
        if (IsDigitChar(next) || (next == u'$' && FRun + 2 < length && IsHexChar(line[FRun + 2]))) {
            FTokenKind = ptString;
            FRun += next == u'$' ? 2 : 1;
            // A decimal code stops at the first non-digit even when it is a hex letter: "#1A"
            // reads as "#1" followed by the identifier "A".
            while (FRun < length && IsHexChar(line[FRun]) &&
                   (next == u'$' || IsDigitChar(line[FRun])))
                ++FRun;
        } else {
            FTokenKind = ptSymbol;
            ++FRun;
        }
        break;
    case u'$':
        // "$FF" is a hex number; a lone "$" is a symbol and the loop below never runs for it.
        FTokenKind = IsHexChar(next) ? ptNumber : ptSymbol;
        ++FRun;
        while (FTokenKind == ptNumber && FRun < length && IsHexChar(line[FRun]))
            ++FRun;
        break;
    case u':':
    case u'<':
    case u'>':
    case u'.':
        FTokenKind = ptSymbol;
        ++FRun;
        // The pairs :=, <=, <>, >= and .. are taken as one token.
        if ((c == u':' && next == u'=') || (c == u'<' && (next == u'=' || next == u'>')) ||
            (c == u'>' && next == u'=') || (c == u'.' && next == u'.'))
            ++FRun;
        break;
    case u')':
    case u'[':
    case u']':
    case u'+':
    case u'-':
    case u'*':
    case u'=':
    case u',':
    case u';':
    case u'^':
    case u'@':
        FTokenKind = ptSymbol;
        ++FRun;
        break;
    default:
        // Character codes 1 to 32 (controls and the blank) merge into one space token; a code of 0
        // falls through to unknown.
        if (c >= 1 && c <= 32) {
            FTokenKind = ptSpace;
            ++FRun;
            while (FRun < length && line[FRun] >= 1 && line[FRun] <= 32)
                ++FRun;
        } else if (IsDigitChar(c)) {
            ScanNumber();
        } else if (IsIdentStartChar(c)) {
            ++FRun;
            while (FRun < length && IsIdentChar(line[FRun]))
                ++FRun;
            // Find folds ASCII case, so BEGIN and Begin are reserved words too.
            FTokenKind = Reserved().Find(FLine.sliced(FTokenPos, FRun - FTokenPos)) > 0
                             ? ptReservedWord
                             : ptIdentifier;
        } else {
            FTokenKind = ptUnknown;
            // A surrogate pair is taken as one unknown token, never split.
            FRun += CharLengthAt(FLine, FRun);
        }
        break;
    }
}

void TPascalTokenizer::ScanBlockComment(qsizetype AFrom)
{
    const qsizetype length = FLine.size();
    const char16_t *line = FLine.utf16();
    FRun = AFrom;
    // Without a closing "*)" on this line the scan reaches the line end and qMin keeps FRun at the
    // length.
    while (FRun < length && !(line[FRun] == u'*' && FRun + 1 < length && line[FRun + 1] == u')'))
        ++FRun;
    FRun = qMin(FRun + 2, length);
}

void TPascalTokenizer::ScanNumber()
{
    const qsizetype length = FLine.size();
    const char16_t *line = FLine.utf16();
    FTokenKind = ptNumber;
    const auto digitAt = [&](qsizetype AIndex) {
        return AIndex < length && IsDigitChar(line[AIndex]);
    };
    while (digitAt(FRun))
        ++FRun;
    // "1..5" is a range, not a fraction: the dot must be followed by a digit.
    if (FRun < length && line[FRun] == u'.' && digitAt(FRun + 1)) {
        // Skips the dot and the digit already checked after it.
        FRun += 2;
        while (digitAt(FRun))
            ++FRun;
    }
    // An exponent counts only when a digit follows "e" and its optional sign: "1.5e+3" is one
    // number, while in "1e+" the number ends at "1" and "e" is left for the next token.
    if (FRun < length && (line[FRun] == u'e' || line[FRun] == u'E')) {
        qsizetype exponent = FRun + 1;
        if (exponent < length && (line[exponent] == u'+' || line[exponent] == u'-'))
            ++exponent;
        if (digitAt(exponent)) {
            FRun = exponent;
            while (digitAt(FRun))
                ++FRun;
        }
    }
}

} // namespace Kestrin
