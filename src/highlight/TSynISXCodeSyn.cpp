/*
 * Tokenizes a [Code] line by claiming a few tokens itself and passing every other position to the
 * Pascal tokenizer it wraps. Next looks at the current position first: a "#" becomes a
 * preprocessor directive, "{#" an inline constant up to its "}", and an identifier found in the
 * event-function table an event function. Otherwise the Pascal tokenizer reads from that same
 * position through NextFrom, and its token end becomes the new position. FOwnKind tells which of
 * the two holds the current token, and the kind, attribute and end-of-line getters follow it.
 */
#include "highlight/TSynISXCodeSyn.h"

namespace Kestrin {

namespace {

// The functions Setup and Uninstall call in a script when it defines them.
constexpr QStringView EventFunctions =
    u"InitializeSetup,DeinitializeSetup,CurStepChanged,NextButtonClick,BackButtonClick,"
    u"ShouldSkipPage,CurPageChanged,CheckPassword,NeedRestart,UpdateReadyMemo,"
    u"RegisterPreviousData,CheckSerial,InitializeWizard,GetCustomSetupExitCode,"
    u"InitializeUninstall,DeinitializeUninstall,CurUninstallStepChanged,UninstallNeedRestart,"
    u"CancelButtonClick,InitializeUninstallProgressForm,PrepareToInstall";

const TWordTable &EventFunctionTable()
{
    static const TWordTable table = [] {
        TWordTable words;
        words.Add(EventFunctions, TSynISXCodeSyn::tkEventFunction);
        return words;
    }();
    return table;
}

} // namespace

TSynISXCodeSyn::TSynISXCodeSyn()
    : FConstantAttri(QStringLiteral("Constant"), QStringLiteral("Constant")),
      FDirectiveAttri(QStringLiteral("Directive"), QStringLiteral("Inno Setup 预处理器")),
      FEventFunctionAttri(QStringLiteral("事件函数"), QStringLiteral("事件函数"))
{
    FConstantAttri.Set(0xFF8000, 0);
    FDirectiveAttri.Set(0xFF8000, 0);
    FEventFunctionAttri.Set(clNone, fsBold);
    // Indexed by the three own kinds, so GetTokenAttribute can answer for FOwnKind directly.
    FOwnAttributes[tkConstant] = &FConstantAttri;
    FOwnAttributes[tkDirective] = &FDirectiveAttri;
    FOwnAttributes[tkEventFunction] = &FEventFunctionAttri;
    // Starting from the Pascal list keeps the order the header promises: the Pascal attributes
    // first, then the three own ones.
    FAttributes = FPascal.GetAttributes();
    FAttributes << &FConstantAttri << &FDirectiveAttri << &FEventFunctionAttri;
}

void TSynISXCodeSyn::ApplyMainWindowDefaults()
{
    FPascal.FCommentAttri.SetForeground(clOlive);
    FPascal.FDirectiveAttri.SetForeground(0xFF8000);
    FPascal.FReservedWordAttri.SetForeground(clRed);
    FPascal.FNumberAttri.SetForeground(clBlue);
    FPascal.FStringAttri.SetForeground(clFuchsia);
    for (THighlightAttribute *attribute : {&FConstantAttri, &FDirectiveAttri}) {
        attribute->SetForeground(0xFF8000);
        attribute->SetBackground(clNone);
    }
    FEventFunctionAttri.Set(clNone, fsBold);
    FEventFunctionAttri.SetBackground(clNone);
}

THighlightAttribute *TSynISXCodeSyn::GetTokenAttribute() const
{
    return FOwnKind >= 0 ? FOwnAttributes[FOwnKind] : FPascal.GetTokenAttribute();
}

QString TSynISXCodeSyn::GetLanguageName()
{
    return QStringLiteral("InnoSetupCode");
}

QString TSynISXCodeSyn::GetDefaultFilter()
{
    return TPascalTokenizer::GetDefaultFilter();
}

QString TSynISXCodeSyn::GetSampleSource()
{
    return QStringLiteral("#define Greeting \"Hello\"\r\n"
                          "function InitializeSetup(): Boolean;\r\n"
                          "begin\r\n"
                          "  // Setup stops when this returns False\r\n"
                          "  MsgBox('{#Greeting}, ' + ExpandConstant('{app}'), mbInformation, "
                          "MB_OK);\r\n"
                          "  Result := True;\r\n"
                          "end;\r\n");
}

void TSynISXCodeSyn::SetLine(QStringView ALine, int ALineNumber)
{
    FLine = ALine;
    FRun = 0;
    FFirstNonBlank = 0;
    // Codes up to 32 count as blanks, so on a blank line FFirstNonBlank equals the length.
    while (FFirstNonBlank < ALine.size() && ALine[FFirstNonBlank].unicode() <= 32)
        ++FFirstNonBlank;
    // StartLine rather than SetLine: Next decides what the first token is before the Pascal
    // tokenizer reads anything.
    FPascal.StartLine(ALine, ALineNumber);
    Next();
}

void TSynISXCodeSyn::Next()
{
    FTokenPos = FRun;
    const qsizetype length = FLine.size();
    const char16_t *line = FLine.utf16();
    FOwnKind = -1;
    if (FRun < length) {
        const char16_t c = line[FRun];
        if (c == u'#') {
            FOwnKind = tkDirective;
            FRun = PreprocessorWordEnd(FLine, FRun, FRun == FFirstNonBlank);
            return;
        }
        // Checked before Pascal sees the "{", which it would read as a { } comment. "{#Greeting}"
        // is one constant token of 11 characters; without a "}" the token runs to the end of the
        // line.
        if (c == u'{' && FRun + 1 < length && line[FRun + 1] == u'#') {
            FOwnKind = tkConstant;
            while (FRun < length && line[FRun] != u'}')
                ++FRun;
            FRun = qMin(FRun + 1, length);
            return;
        }
        if (IsIdentStartChar(c)) {
            qsizetype end = FRun + 1;
            while (end < length && IsIdentChar(line[end]))
                ++end;
            // An identifier missing from the table is not consumed here: the Pascal tokenizer
            // rescans it from FRun.
            if (EventFunctionTable().Find(FLine.sliced(FRun, end - FRun)) >= 0) {
                FOwnKind = tkEventFunction;
                FRun = end;
                return;
            }
        }
    }
    // Also reached at the end of the line, so end of line is whatever the Pascal tokenizer reports
    // there.
    FPascal.NextFrom(FRun);
    FRun = FPascal.GetTokenEnd();
}

} // namespace Kestrin
