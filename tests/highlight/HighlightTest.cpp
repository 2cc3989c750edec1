/*
 * Checks how script and code lines of an Inno Setup script are split into tokens and how the
 * settings and routine lists built on them behave. TSynInnoSyn reads script lines, TSynISXCodeSyn
 * reads [Code] lines with Pascal kinds mapped into its own numbers, and TScriptHighlighter picks
 * one of the two per line from a carried in-code flag. Most tests build expected tokens with
 * Expected, run a tokenizer through Tokenize or ReadTokens (SetLine, then GetEol, GetToken and
 * Next until the line ends), and compare both sides as Describe strings so a failure names the
 * token kinds. Later tests cover the line-state bookkeeping after edits, attribute storage in ini
 * files, and CollectRoutines with its 1-based line numbers.
 */
#include "highlight/CollectRoutines.h"
#include "highlight/HighlighterFiles.h"
#include "highlight/TPascalTokenizer.h"
#include "highlight/TScriptHighlighter.h"
#include "highlight/TSynISXCodeSyn.h"
#include "highlight/TSynInnoSyn.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace Kestrin;

namespace {

// One expected token written as a literal; Kind is a plain int so TSynInnoSyn kinds,
// TSynISXCodeSyn kinds and mapped Pascal kinds all fit in the same lists.
struct TTok
{
    int Kind;
    // Points at a UTF-16 literal that Expected copies into a QString; the struct owns nothing.
    const char16_t *Text;
};

using I = TSynInnoSyn;
using C = TSynISXCodeSyn;
using P = TPascalTokenizer;

// TSynISXCodeSyn reports Pascal tokens under its own kind numbers, so expected Pascal kinds are
// passed through C::PascalKind to be comparable with what it returns.
constexpr int Pas(P::TPascalTokenKind AKind)
{
    return C::PascalKind(AKind);
}

// Names printed for TSynInnoSyn kinds, looked up by kind value as index; both sides of a
// comparison use the same table, so an order that differs from the kinds only mislabels messages.
const char *const InnoKindNames[] = {"Comment",        "Constant", "Identifier",       "Key",
                                     "KeyOrParameter", "Null",     "Number",           "Parameter",
                                     "Section",        "Space",    "String",           "Symbol",
                                     "Unknown",        "ISPP",     "CompilerDirective"};
// Names for the kind numbers TSynISXCodeSyn reports, including the Pascal kinds mapped through
// Pas; 14 entries, so any kind from 14 up prints "?".
const char *const CodeKindNames[] = {
    "Constant",     "Directive", "EventFunction", "-",     "Comment", "PasDirective", "Identifier",
    "ReservedWord", "Null",      "Number",        "Space", "String",  "Symbol",       "Unknown"};

// "Kind(text) Kind(text) ...": failures show which token went wrong.
template <typename TNames>
QString Describe(const TNames &ANames, const std::vector<std::pair<int, QString>> &ATokens)
{
    QString out;
    for (const auto &[kind, text] : ATokens) {
        // A kind outside the table prints "?" rather than reading past the array; for example kind
        // 2 with InnoKindNames and text "x" adds "Identifier(x) ".
        out += QLatin1String(kind >= 0 && kind < int(std::size(ANames)) ? ANames[kind] : "?");
        out += u'(';
        out += text;
        out += QStringLiteral(") ");
    }
    return out;
}

// Turns the literal list into the same pair vector that ReadTokens returns, so the two can go
// through Describe or be compared directly.
std::vector<std::pair<int, QString>> Expected(std::initializer_list<TTok> ATokens)
{
    std::vector<std::pair<int, QString>> out;
    for (const TTok &t : ATokens)
        out.emplace_back(t.Kind, QString::fromUtf16(t.Text));
    return out;
}

// Reads every token of the line the tokenizer was set to, checking that they cover it.
template <typename TTokenizer>
std::vector<std::pair<int, QString>> ReadTokens(TTokenizer &ATokenizer, QStringView ALine)
{
    // Does not call SetLine: the caller must already have set the tokenizer on ALine, which lets
    // TScriptHighlighter be set with its own extra arguments first.
    std::vector<std::pair<int, QString>> out;
    qsizetype pos = 0;
    // Each round records the current token and calls Next, so the loop stops only when the
    // tokenizer reports the end of the line.
    while (!ATokenizer.GetEol()) {
        // Each token must start exactly where the previous one ended, so a gap or an overlap
        // between tokens shows up here; for "a b" the positions are 0, 1 and 2.
        EXPECT_EQ(ATokenizer.GetTokenPos(), pos) << ALine.toString().toStdString();
        // An empty token would add nothing to pos, and the coverage check below could not tell it
        // apart from a skipped step.
        EXPECT_FALSE(ATokenizer.GetToken().isEmpty()) << ALine.toString().toStdString();
        // Every token needs an attribute, since the editor styles each token through it.
        EXPECT_NE(ATokenizer.GetTokenAttribute(), nullptr);
        pos += ATokenizer.GetToken().size();
        out.emplace_back(ATokenizer.GetTokenKind(), ATokenizer.GetToken().toString());
        ATokenizer.Next();
    }
    // After the last token the summed lengths must equal the line length: for "a b" pos ends at 3,
    // so no tail of the line is left untokenized.
    EXPECT_EQ(pos, ALine.size()) << ALine.toString().toStdString();
    return out;
}

// Starts the tokenizer on ALine with 0 as its second argument, then reads every token of it.
template <typename TTokenizer>
std::vector<std::pair<int, QString>> Tokenize(TTokenizer &ATokenizer, QStringView ALine)
{
    ATokenizer.SetLine(ALine, 0);
    return ReadTokens(ATokenizer, ALine);
}

// One input line and the tokens it must produce, in order.
struct TLineCase
{
    const char16_t *Line;
    std::vector<std::pair<int, QString>> Tokens;
};

// Runs the cases through one tokenizer, in order and then backwards: a line's tokens must not
// depend on the lines read before it.
template <typename TTokenizer, typename TNames>
void CheckCases(const std::vector<TLineCase> &ACases, const TNames &ANames)
{
    // A single tokenizer serves all cases and both passes, so any state left over from one line
    // would change the tokens of the next.
    TTokenizer tokenizer;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t n = 0; n < ACases.size(); ++n) {
            // The second pass walks the cases from the end: with 3 cases, n = 0 picks case 2 and n
            // = 2 picks case 0, so each line follows a different predecessor than in the first
            // pass.
            const TLineCase &c = ACases[pass == 0 ? n : ACases.size() - 1 - n];
            const QString line = QString::fromUtf16(c.Line);
            // Comparing Describe strings instead of vectors makes a failure print the kind names
            // and texts of both token lists side by side.
            EXPECT_EQ(Describe(ANames, Tokenize(tokenizer, line)), Describe(ANames, c.Tokens))
                << line.toStdString();
        }
    }
}

} // namespace

// Covers plain script lines: entries with keys and parameters, comments, constants in braces,
// sections, values after "=", open strings and comments, blanks, and characters beyond ASCII.
TEST(TSynInnoSyn, TokensOfScriptLines)
{
    // The empty line yields no tokens at all; the loop in ReadTokens ends at once and pos stays 0.
    const std::vector<TLineCase> cases = {
        {u"", {}},
        {u"Source: \"My Prog;1.exe\"; DestDir: \"{app}\"; Flags: ignoreversion",
         Expected({{I::tkKey, u"Source"},
                   {I::tkSymbol, u":"},
                   {I::tkSpace, u" "},
                   {I::tkString, u"\"My Prog;1.exe\""},
                   {I::tkUnknown, u";"},
                   {I::tkSpace, u" "},
                   {I::tkKey, u"DestDir"},
                   {I::tkSymbol, u":"},
                   {I::tkSpace, u" "},
                   {I::tkString, u"\"{app}\""},
                   {I::tkUnknown, u";"},
                   {I::tkSpace, u" "},
                   {I::tkKey, u"Flags"},
                   {I::tkSymbol, u":"},
                   {I::tkSpace, u" "},
                   {I::tkParameter, u"ignoreversion"}})},
        // Comments: only a semicolon with nothing but blanks before it, or any on a # line.
        {u"; Source: \"x\" {app}", Expected({{I::tkComment, u"; Source: \"x\" {app}"}})},
        {u" \t; indented", Expected({{I::tkSpace, u" \t"}, {I::tkComment, u"; indented"}})},
        {u"Name: x ; y", Expected({{I::tkKey, u"Name"},
                                   {I::tkSymbol, u":"},
                                   {I::tkSpace, u" "},
                                   {I::tkIdentifier, u"x"},
                                   {I::tkSpace, u" "},
                                   {I::tkUnknown, u";"},
                                   {I::tkSpace, u" "},
                                   {I::tkIdentifier, u"y"}})},
        {u"#define Foo \"bar\" ; the rest", Expected({{I::tkISPP, u"#define"},
                                                      {I::tkSpace, u" "},
                                                      {I::tkIdentifier, u"Foo"},
                                                      {I::tkSpace, u" "},
                                                      {I::tkString, u"\"bar\""},
                                                      {I::tkSpace, u" "},
                                                      {I::tkComment, u"; the rest"}})},
        {u"#if_x2;", Expected({{I::tkISPP, u"#if_x2"}, {I::tkComment, u";"}})},
        // Braces: constants, escaped braces, inline preprocessor constants, directives.
        {u"DestDir: {app}\\sub", Expected({{I::tkKey, u"DestDir"},
                                           {I::tkSymbol, u":"},
                                           {I::tkSpace, u" "},
                                           {I::tkConstant, u"{app}"},
                                           {I::tkUnknown, u"\\"},
                                           {I::tkIdentifier, u"sub"}})},
        {u"{{app}",
         Expected({{I::tkUnknown, u"{{"}, {I::tkIdentifier, u"app"}, {I::tkConstant, u"}"}})},
        {u"{#Path}\\a", Expected({{I::tkConstant, u"{"},
                                  {I::tkISPP, u"#Path"},
                                  {I::tkConstant, u"}"},
                                  {I::tkUnknown, u"\\"},
                                  {I::tkIdentifier, u"a"}})},
        {u"{code:Get|{reg:HKCU\\X,Y}} z", Expected({{I::tkConstant, u"{code:Get|{reg:HKCU\\X,Y}}"},
                                                    {I::tkSpace, u" "},
                                                    {I::tkIdentifier, u"z"}})},
        {u"{code:A{{b}c", Expected({{I::tkConstant, u"{code:A{{b}"}, {I::tkIdentifier, u"c"}})},
        {u"{app", Expected({{I::tkConstant, u"{app"}})},
        {u"{$IFDEF INCLUDE_LICENSE}",
         Expected({{I::tkCompilerDirective, u"{$IFDEF INCLUDE_LICENSE}"}})},
        // Sections start in the first column only.
        {u"[Files] ; x", Expected({{I::tkSection, u"[Files]"},
                                   {I::tkSpace, u" "},
                                   {I::tkUnknown, u";"},
                                   {I::tkSpace, u" "},
                                   {I::tkIdentifier, u"x"}})},
        {u"[Code", Expected({{I::tkSection, u"[Code"}})},
        {u" [Icons]", Expected({{I::tkSpace, u" "},
                                {I::tkUnknown, u"["},
                                {I::tkIdentifier, u"Icons"},
                                {I::tkUnknown, u"]"}})},
        // "string" names a parameter before a colon only.
        {u"ValueType: string; String\t: x", Expected({{I::tkKey, u"ValueType"},
                                                      {I::tkSymbol, u":"},
                                                      {I::tkSpace, u" "},
                                                      {I::tkParameter, u"string"},
                                                      {I::tkUnknown, u";"},
                                                      {I::tkSpace, u" "},
                                                      {I::tkKey, u"String"},
                                                      {I::tkSpace, u"\t"},
                                                      {I::tkSymbol, u":"},
                                                      {I::tkSpace, u" "},
                                                      {I::tkIdentifier, u"x"}})},
        {u"Root: HKLM; Flags: 32bit", Expected({{I::tkKey, u"Root"},
                                                {I::tkSymbol, u":"},
                                                {I::tkSpace, u" "},
                                                {I::tkParameter, u"HKLM"},
                                                {I::tkUnknown, u";"},
                                                {I::tkSpace, u" "},
                                                {I::tkKey, u"Flags"},
                                                {I::tkSymbol, u":"},
                                                {I::tkSpace, u" "},
                                                {I::tkNumber, u"32"},
                                                {I::tkIdentifier, u"bit"}})},
        // Values after "=" stop before a brace and after a semicolon.
        {u"AppName=My {app} ; x", Expected({{I::tkKey, u"AppName"},
                                            {I::tkString, u"=My "},
                                            {I::tkConstant, u"{app}"},
                                            {I::tkSpace, u" "},
                                            {I::tkUnknown, u";"},
                                            {I::tkSpace, u" "},
                                            {I::tkIdentifier, u"x"}})},
        {u"AppVersion=1.5; 2", Expected({{I::tkKey, u"AppVersion"},
                                         {I::tkString, u"=1.5;"},
                                         {I::tkSpace, u" "},
                                         {I::tkNumber, u"2"}})},
        // Strings and comments left open end with the line.
        {u"a /* c */ b/*/ open", Expected({{I::tkIdentifier, u"a"},
                                           {I::tkSpace, u" "},
                                           {I::tkComment, u"/* c */"},
                                           {I::tkSpace, u" "},
                                           {I::tkIdentifier, u"b"},
                                           {I::tkComment, u"/*/ open"}})},
        {u"\"a\"\"b\" \"open \"\"",
         Expected(
             {{I::tkString, u"\"a\"\"b\""}, {I::tkSpace, u" "}, {I::tkString, u"\"open \"\""}})},
        {u"(a,b)/c", Expected({{I::tkSymbol, u"("},
                               {I::tkIdentifier, u"a"},
                               {I::tkSymbol, u","},
                               {I::tkIdentifier, u"b"},
                               {I::tkSymbol, u")"},
                               {I::tkSymbol, u"/"},
                               {I::tkIdentifier, u"c"}})},
        // Blanks: a run over everything up to 32, except a line break that starts a token.
        {u"a\t \r\n\x01"
         u"b\r\nc\n\rd",
         Expected({{I::tkIdentifier, u"a"},
                   {I::tkSpace, u"\t \r\n\x01"},
                   {I::tkIdentifier, u"b"},
                   {I::tkSpace, u"\r\n"},
                   {I::tkIdentifier, u"c"},
                   {I::tkSpace, u"\n"},
                   {I::tkSpace, u"\r"},
                   {I::tkIdentifier, u"d"}})},
        {u"\u00e4\U0001F600=",
         Expected({{I::tkUnknown, u"\u00e4"}, {I::tkUnknown, u"\U0001F600"}, {I::tkString, u"="}})},
    };
    // Each case is checked in both orders through one TSynInnoSyn.
    CheckCases<TSynInnoSyn>(cases, InnoKindNames);
}

// Preprocessor lines follow the preprocessor's reading, not that of [Setup] and entry lines; a
// doubled brace in a value is text.
TEST(TSynInnoSyn, PreprocessorLinesAndLiteralBraces)
{
    // The #if line shows that "//" starts a comment on a preprocessor line, while the last two
    // cases show it as plain text in an entry and in a value.
    const std::vector<TLineCase> cases = {
        {u"#if Ver >= 0x05 // 6 or later", Expected({{I::tkISPP, u"#if"},
                                                     {I::tkSpace, u" "},
                                                     {I::tkIdentifier, u"Ver"},
                                                     {I::tkSpace, u" "},
                                                     {I::tkUnknown, u">"},
                                                     {I::tkSymbol, u"="},
                                                     {I::tkSpace, u" "},
                                                     {I::tkNumber, u"0"},
                                                     {I::tkIdentifier, u"x05"},
                                                     {I::tkSpace, u" "},
                                                     {I::tkComment, u"// 6 or later"}})},
        {u"  // 1.5 only", Expected({{I::tkSpace, u"  "}, {I::tkComment, u"// 1.5 only"}})},
        {u"  #define AppId \"x\" ; 2", Expected({{I::tkSpace, u"  "},
                                                 {I::tkISPP, u"#define"},
                                                 {I::tkSpace, u" "},
                                                 {I::tkIdentifier, u"AppId"},
                                                 {I::tkSpace, u" "},
                                                 {I::tkString, u"\"x\""},
                                                 {I::tkSpace, u" "},
                                                 {I::tkComment, u"; 2"}})},
        {u"# error Too old", Expected({{I::tkISPP, u"# error"},
                                       {I::tkSpace, u" "},
                                       {I::tkIdentifier, u"Too"},
                                       {I::tkSpace, u" "},
                                       {I::tkIdentifier, u"old"}})},
        {u"#\t", Expected({{I::tkISPP, u"#"}, {I::tkSpace, u"\t"}})},
        {u"#endif", Expected({{I::tkISPP, u"#endif"}})},
        {u"AppName={#KEYX_APPNAME}", Expected({{I::tkKey, u"AppName"},
                                               {I::tkString, u"="},
                                               {I::tkConstant, u"{"},
                                               {I::tkISPP, u"#KEYX_APPNAME"},
                                               {I::tkConstant, u"}"}})},
        {u"AppID={{E05D1234-4856-4F1A-9D31-6C5B1B4D3C2A}",
         Expected(
             {{I::tkKey, u"AppID"}, {I::tkString, u"={{E05D1234-4856-4F1A-9D31-6C5B1B4D3C2A}"}})},
        {u"AppName={{x} {app}",
         Expected({{I::tkKey, u"AppName"}, {I::tkString, u"={{x} "}, {I::tkConstant, u"{app}"}})},
        // "//" inside an entry or a value is text.
        {u"Filename: http://h/1 // 2", Expected({{I::tkKey, u"Filename"},
                                                 {I::tkSymbol, u":"},
                                                 {I::tkSpace, u" "},
                                                 {I::tkIdentifier, u"http"},
                                                 {I::tkSymbol, u":"},
                                                 {I::tkSymbol, u"/"},
                                                 {I::tkSymbol, u"/"},
                                                 {I::tkIdentifier, u"h"},
                                                 {I::tkSymbol, u"/"},
                                                 {I::tkNumber, u"1"},
                                                 {I::tkSpace, u" "},
                                                 {I::tkSymbol, u"/"},
                                                 {I::tkSymbol, u"/"},
                                                 {I::tkSpace, u" "},
                                                 {I::tkNumber, u"2"}})},
        {u"AppSupportURL=http://h/1",
         Expected({{I::tkKey, u"AppSupportURL"}, {I::tkString, u"=http://h/1"}})},
    };
    // First each line on its own through TSynInnoSyn, in both orders.
    CheckCases<TSynInnoSyn>(cases, InnoKindNames);

    // The same lines as one script, an #if block, through the script editor's highlighter.
    QString text;
    // Joins the lines with CRLF so SplitLines has to find the same line boundaries again.
    for (const TLineCase &c : cases)
        text += QString::fromUtf16(c.Line) + u"\r\n";
    const QList<QStringView> lines = TScriptHighlighter::SplitLines(text);
    // Stops the test if the count differs, since cases is indexed by the same i below.
    ASSERT_EQ(lines.size(), qsizetype(cases.size()));
    TScriptHighlighter highlighter;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The third argument false starts each line outside [Code], so the script highlighter must
        // give exactly the tokens TSynInnoSyn gave for the same line.
        highlighter.SetLine(lines[i], int(i), false);
        EXPECT_EQ(Describe(InnoKindNames, ReadTokens(highlighter, lines[i])),
                  Describe(InnoKindNames, cases[size_t(i)].Tokens))
            << i;
    }
}

// Covers [Code] lines: event function names, preprocessor lines and inline constants, Pascal
// comments and directives, numbers, and unknown characters.
TEST(TSynISXCodeSyn, TokensOfCodeLines)
{
    // Event function names are matched without regard to case ("curstepchanged") but only as whole
    // words, so "InitializeSetupX" stays an identifier.
    const std::vector<TLineCase> cases = {
        {u"function InitializeSetup(): Boolean;",
         Expected({{Pas(P::ptReservedWord), u"function"},
                   {Pas(P::ptSpace), u" "},
                   {C::tkEventFunction, u"InitializeSetup"},
                   {Pas(P::ptSymbol), u"("},
                   {Pas(P::ptSymbol), u")"},
                   {Pas(P::ptSymbol), u":"},
                   {Pas(P::ptSpace), u" "},
                   {Pas(P::ptIdentifier), u"Boolean"},
                   {Pas(P::ptSymbol), u";"}})},
        {u"PROCEDURE curstepchanged(CurStep: TSetupStep); InitializeSetupX",
         Expected({{Pas(P::ptReservedWord), u"PROCEDURE"},
                   {Pas(P::ptSpace), u" "},
                   {C::tkEventFunction, u"curstepchanged"},
                   {Pas(P::ptSymbol), u"("},
                   {Pas(P::ptIdentifier), u"CurStep"},
                   {Pas(P::ptSymbol), u":"},
                   {Pas(P::ptSpace), u" "},
                   {Pas(P::ptIdentifier), u"TSetupStep"},
                   {Pas(P::ptSymbol), u")"},
                   {Pas(P::ptSymbol), u";"},
                   {Pas(P::ptSpace), u" "},
                   {Pas(P::ptIdentifier), u"InitializeSetupX"}})},
        // Preprocessor lines and constants; "#" followed by digits is a directive here too.
        {u"#ifdef UNICODE", Expected({{C::tkDirective, u"#ifdef"},
                                      {Pas(P::ptSpace), u" "},
                                      {Pas(P::ptIdentifier), u"UNICODE"}})},
        {u"S := '{#App} it''s'+#13#10+{#Name};", Expected({{Pas(P::ptIdentifier), u"S"},
                                                           {Pas(P::ptSpace), u" "},
                                                           {Pas(P::ptSymbol), u":="},
                                                           {Pas(P::ptSpace), u" "},
                                                           {Pas(P::ptString), u"'{#App} it''s'"},
                                                           {Pas(P::ptSymbol), u"+"},
                                                           {C::tkDirective, u"#13"},
                                                           {C::tkDirective, u"#10"},
                                                           {Pas(P::ptSymbol), u"+"},
                                                           {C::tkConstant, u"{#Name}"},
                                                           {Pas(P::ptSymbol), u";"}})},
        {u"{#open", Expected({{C::tkConstant, u"{#open"}})},
        {u"  # error x // 1", Expected({{Pas(P::ptSpace), u"  "},
                                        {C::tkDirective, u"# error"},
                                        {Pas(P::ptSpace), u" "},
                                        {Pas(P::ptIdentifier), u"x"},
                                        {Pas(P::ptSpace), u" "},
                                        {Pas(P::ptComment), u"// 1"}})},
        {u"#define KEYX_APP {#KEYX_A}", Expected({{C::tkDirective, u"#define"},
                                                  {Pas(P::ptSpace), u" "},
                                                  {Pas(P::ptIdentifier), u"KEYX_APP"},
                                                  {Pas(P::ptSpace), u" "},
                                                  {C::tkConstant, u"{#KEYX_A}"}})},
        // Comments and compiler directives, closed and left open.
        {u"{ a } (* b *) // c", Expected({{Pas(P::ptComment), u"{ a }"},
                                          {Pas(P::ptSpace), u" "},
                                          {Pas(P::ptComment), u"(* b *)"},
                                          {Pas(P::ptSpace), u" "},
                                          {Pas(P::ptComment), u"// c"}})},
        {u"{$IFDEF X}(*$I+*)",
         Expected({{Pas(P::ptDirective), u"{$IFDEF X}"}, {Pas(P::ptDirective), u"(*$I+*)"}})},
        {u"x { open", Expected({{Pas(P::ptIdentifier), u"x"},
                                {Pas(P::ptSpace), u" "},
                                {Pas(P::ptComment), u"{ open"}})},
        {u"(*) still open", Expected({{Pas(P::ptComment), u"(*) still open"}})},
        {u"'open ''string", Expected({{Pas(P::ptString), u"'open ''string"}})},
        // Numbers: a range is not a fraction.
        {u"$FF 1.5e-3 1..2 3e", Expected({{Pas(P::ptNumber), u"$FF"},
                                          {Pas(P::ptSpace), u" "},
                                          {Pas(P::ptNumber), u"1.5e-3"},
                                          {Pas(P::ptSpace), u" "},
                                          {Pas(P::ptNumber), u"1"},
                                          {Pas(P::ptSymbol), u".."},
                                          {Pas(P::ptNumber), u"2"},
                                          {Pas(P::ptSpace), u" "},
                                          {Pas(P::ptNumber), u"3"},
                                          {Pas(P::ptIdentifier), u"e"}})},
        {u"if a<>b then x:=nil;", Expected({{Pas(P::ptReservedWord), u"if"},
                                            {Pas(P::ptSpace), u" "},
                                            {Pas(P::ptIdentifier), u"a"},
                                            {Pas(P::ptSymbol), u"<>"},
                                            {Pas(P::ptIdentifier), u"b"},
                                            {Pas(P::ptSpace), u" "},
                                            {Pas(P::ptReservedWord), u"then"},
                                            {Pas(P::ptSpace), u" "},
                                            {Pas(P::ptIdentifier), u"x"},
                                            {Pas(P::ptSymbol), u":="},
                                            {Pas(P::ptReservedWord), u"nil"},
                                            {Pas(P::ptSymbol), u";"}})},
        {u"\"\u00e4", Expected({{Pas(P::ptUnknown), u"\""}, {Pas(P::ptUnknown), u"\u00e4"}})},
    };
    // Each case is checked in both orders through one TSynISXCodeSyn.
    CheckCases<TSynISXCodeSyn>(cases, CodeKindNames);
}

// The bare Pascal tokenizer reports "#13" and "#$0d" as strings, while TSynISXCodeSyn reports
// "#13" as a directive; a "#" with no code after it is a symbol.
TEST(TPascalTokenizer, CharacterCodesAreStrings)
{
    TPascalTokenizer pascal;
    const QString line = QStringLiteral("'a'#13#$0d#");
    // Uses P:: kinds without Pas, since this tokenizer reports its own numbering.
    const auto tokens = Tokenize(pascal, line);
    const std::vector<std::pair<int, QString>> expected = {{P::ptString, QStringLiteral("'a'")},
                                                           {P::ptString, QStringLiteral("#13")},
                                                           {P::ptString, QStringLiteral("#$0d")},
                                                           {P::ptSymbol, QStringLiteral("#")}};
    EXPECT_EQ(tokens, expected);
}

TEST(Highlighters, AttributesAreNamedOnceAndCoverEveryToken)
{
    TSynInnoSyn inno;
    TSynISXCodeSyn code;
    for (const QList<THighlightAttribute *> *list :
         {&inno.GetAttributes(), &code.GetAttributes()}) {
        // Storage names go into a set; if two attributes shared one, the set would be smaller than
        // the list.
        QSet<QString> names;
        for (const THighlightAttribute *attribute : *list)
            names.insert(attribute->GetStorageName());
        EXPECT_EQ(names.size(), list->size()); // saved settings are keyed by storage name
    }
    // TSynInnoSyn has 13 editable attributes, fewer than its 15 token kinds, so some kinds share
    // an attribute.
    EXPECT_EQ(inno.GetAttributes().size(), 13);

    // Every token's attribute is one the user can edit.
    const QString line = QStringLiteral("#x {a} {$b} [s] ;c 1 \"s\" key: flags x=y /* */ \u00e4");
    // The first token of "[Setup]" uses the attribute stored as "Section".
    inno.SetLine(u"[Setup]", 0);
    EXPECT_EQ(inno.GetTokenAttribute()->GetStorageName(), u"Section");
    // The constant "{app}" uses the attribute stored as "Directive", not one named after the
    // constant kind.
    inno.SetLine(u"{app}", 0);
    EXPECT_EQ(inno.GetTokenAttribute()->GetStorageName(), u"Directive");
    // The line mixes most token kinds so that the loop below meets each of their attributes.
    inno.SetLine(line, 0);
    // An attribute pointer outside GetAttributes would be a style the user cannot change or save.
    for (; !inno.GetEol(); inno.Next())
        EXPECT_TRUE(inno.GetAttributes().contains(inno.GetTokenAttribute()));
    code.SetLine(u"{#a} #b InitializeSetup {c} {$d} 'e' 1 f \u00e4", 0);
    for (; !code.GetEol(); code.Next())
        EXPECT_TRUE(code.GetAttributes().contains(code.GetTokenAttribute()));
    // The Keyword role resolves to the key attribute.
    EXPECT_EQ(inno.GetDefaultAttribute(THighlightRole::Keyword), &inno.FKeyAttri);
    // FindAttribute looks up by the name in the test and must return the event-function attribute,
    // so a non-ASCII name is matched too.
    EXPECT_EQ(FindAttribute(code.GetAttributes(), u"事件函数"), &code.FEventFunctionAttri);
}

// Lines built to make a careless scan go back over the line: each must still take one pass.
TEST(Highlighters, LongLinesTakeLinearTime)
{
    // With n = 200,000, a scan that went back to the line start at each character would take about
    // n²/2 = 2·10^10 steps; there is no timer, so a slow scan shows only as a very long run.
    const qsizetype n = 200'000;
    // Each pattern keeps a construct open or restarts it: unclosed braces, semicolons after text,
    // "{x#" repeated 66,666 times (199,998 characters), "a=" pairs, runs of quotes, and open
    // Pascal and C comments.
    const QString lines[] = {
        QString(n, u'{'),
        u"x" + QString(n, u';'),
        u"{a" + QString(n, u'{'),
        QStringLiteral("{x#").repeated(n / 3),
        QStringLiteral("a=").repeated(n / 2),
        u"'" + QString(n, u'\''),
        QStringLiteral("(*").repeated(n / 2),
        QStringLiteral("/*").repeated(n / 2),
        QString(n, u'x'),
    };
    TScriptHighlighter highlighter;
    for (const QString &line : lines) {
        // Each line is read once as a script line and once as a code line, so both tokenizers are
        // exercised.
        for (const bool inCode : {false, true}) {
            highlighter.SetLine(line, 0, inCode);
            qsizetype covered = 0;
            for (; !highlighter.GetEol(); highlighter.Next())
                covered += highlighter.GetToken().size();
            // The lengths must add up to the whole line, so a tokenizer that stopped early could
            // not pass by being fast.
            EXPECT_EQ(covered, line.size());
        }
    }
}

namespace {

// Mixes CRLF, a bare LF after the ninth line and a bare CR after the tenth, giving 11 lines; code
// starts at [Code], ends at the indented "\t[Files]", and starts again at "[CODE]" in capitals.
const char16_t *const MultiSectionText = u"[Setup]\r\n"
                                         u"AppName=X\r\n"
                                         u"[Code]\r\n"
                                         u"function InitializeSetup(): Boolean;\r\n"
                                         u"begin\r\n"
                                         u"  Result := True; // [Files] in a comment\r\n"
                                         u"end;\r\n"
                                         u"\t[Files]\r\n"
                                         u"Source: a; DestDir: {app}\n"
                                         u"[CODE]\r"
                                         u"var I: Integer;\r\n";

} // namespace

TEST(TScriptHighlighter, CodeSectionLinesArePascal)
{
    const QString text = QString::fromUtf16(MultiSectionText);
    const QList<QStringView> lines = TScriptHighlighter::SplitLines(text);
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[8], u"Source: a; DestDir: {app}");
    // Header lines stay script: [Code] itself, and the indented [Files] that ends the code.
    const QList<bool> codeLines = {false, false, false, true,  true, true,
                                   true,  false, false, false, true};

    TScriptHighlighter highlighter;
    bool inCode = false;
    QList<bool> chained;
    QList<std::vector<std::pair<int, QString>>> lineByLine;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Records the flag each line was started with; LineStates must produce the same list.
        chained.append(inCode);
        highlighter.SetLine(lines[i], int(i), inCode);
        // IsCodeLine reflects the line just set, and GetNextLineInCode gives the flag to start the
        // following line with.
        EXPECT_EQ(highlighter.IsCodeLine(), codeLines[i]) << i;
        inCode = highlighter.GetNextLineInCode();
        lineByLine.append(ReadTokens(highlighter, lines[i]));
    }
    EXPECT_EQ(TScriptHighlighter::LineStates(lines), chained);
    EXPECT_EQ(lineByLine[3][2],
              std::make_pair(int(C::tkEventFunction), QStringLiteral("InitializeSetup")));
    EXPECT_EQ(lineByLine[5].back().first, Pas(P::ptComment));
    // The indented "\t[Files]" is read as a script line, where a bracket after blanks is unknown,
    // as for " [Icons]".
    EXPECT_EQ(lineByLine[7][1], std::make_pair(int(I::tkUnknown), QStringLiteral("[")));
    EXPECT_EQ(lineByLine[8][0], std::make_pair(int(I::tkKey), QStringLiteral("Source")));

    // The same lines as a list of strings, each tokenized on its own from the states.
    const QStringList list =
        text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts);
    const QList<bool> states = TScriptHighlighter::LineStates(list);
    ASSERT_EQ(states, chained);
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Each line is started alone from its stored flag; matching the chained run shows the
        // highlighter can restart at any line given only that flag.
        highlighter.SetLine(list[i], int(i), states[i]);
        EXPECT_EQ(ReadTokens(highlighter, list[i]), lineByLine[i]) << i;
    }
}

// IsCodeStart and IsCodeEnd look at one line each: blanks before "[" are allowed and case is
// ignored, "[Code" with no "]" matches neither, text before the bracket matches neither, and the
// ideographic space U+3000 does not count as a blank.
TEST(TScriptHighlighter, HeaderExpressions)
{
    // Start is whether the line opens [Code]; End is whether it closes it.
    const struct
    {
        const char16_t *Line;
        bool Start;
        bool End;
    } cases[] = {
        {u"[Code]", true, false},
        {u" \t[cODE] ; x", true, false},
        {u"[Code]]", true, false},
        {u"[Files]", false, true},
        {u"[]", false, true},
        {u"[C]", false, true},
        {u"[Cod]", false, true},
        {u"[Codex]", false, true},
        {u"[Code", false, false},
        {u"x [Files]", false, false},
        {u"\u3000[Files]", false, false},
        {u"", false, false},
    };
    for (const auto &c : cases) {
        const QString line = QString::fromUtf16(c.Line);
        EXPECT_EQ(TScriptHighlighter::IsCodeStart(line), c.Start) << line.toStdString();
        EXPECT_EQ(TScriptHighlighter::IsCodeEnd(line), c.End) << line.toStdString();
    }
}

TEST(TScriptHighlighter, UpdateLineStatesAfterAnEdit)
{
    QStringList texts = {QStringLiteral("[Setup]"), QStringLiteral("[Code]"), QStringLiteral("a"),
                         QStringLiteral("[Files]"), QStringLiteral("b"),      QStringLiteral("c"),
                         QStringLiteral("[Code]"),  QStringLiteral("d")};
    // The views point into the strings in texts, which are replaced or moved by the edits below,
    // so they are taken afresh for each call.
    const auto views = [&] {
        QList<QStringView> out;
        for (const QString &t : texts)
            out.append(t);
        return out;
    };
    QList<bool> states = TScriptHighlighter::LineStates(texts);

    // Removing the [Files] header makes the code run on to the end.
    texts[3] = QStringLiteral("x");
    EXPECT_EQ(TScriptHighlighter::UpdateLineStates(states, views(), 3, 3), 7);
    EXPECT_EQ(states, TScriptHighlighter::LineStates(texts));

    // An edit that changes no state restyles the edited line only.
    texts[4] = QStringLiteral("[Code]");
    EXPECT_EQ(TScriptHighlighter::UpdateLineStates(states, views(), 4, 4), 5);
    EXPECT_EQ(states, TScriptHighlighter::LineStates(texts));

    // A line inserted at 1: the caller makes room for its flag, any value.
    texts.insert(1, QStringLiteral("[Run]"));
    states.insert(1, false);
    EXPECT_EQ(TScriptHighlighter::UpdateLineStates(states, views(), 1, 1), 2);
    EXPECT_EQ(states, TScriptHighlighter::LineStates(texts));
}

TEST(TSynInnoSyn, SampleSourceShowsEveryKindItAdvertises)
{
    TSynInnoSyn inno;
    QSet<int> kinds;
    // Each sample line is started on its own with 0, so kinds that depend on an earlier line are
    // not carried over.
    for (const QStringView line : TScriptHighlighter::SplitLines(TSynInnoSyn::GetSampleSource())) {
        for (inno.SetLine(line, 0); !inno.GetEol(); inno.Next())
            kinds.insert(inno.GetTokenKind());
    }
    // Each kind listed must appear at least once in the sample; its name from InnoKindNames is
    // printed when it does not.
    for (const int kind : {I::tkComment, I::tkISPP, I::tkSection, I::tkKey, I::tkString,
                           I::tkConstant, I::tkParameter, I::tkCompilerDirective})
        EXPECT_TRUE(kinds.contains(kind)) << InnoKindNames[kind];
}

// Attribute colours survive a trip through their ini file; other sections stay.
TEST(HighlighterFiles, SaveAndLoad)
{
    // The temporary folder and the ini file in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("highlight_inno.ini"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // An ini file with an unrelated [Other] section and a [Comment] section that sets only
        // Style, so loading must leave every other key of Comment as it was.
        file.write("[Other]\r\nx=1\r\n\r\n[Comment]\r\nStyle=$0A\r\n");
    }
    TSynInnoSyn partial;
    ASSERT_TRUE(LoadAttributes(path, partial.GetAttributes()).IsOk());
    THighlightAttribute *comment = FindAttribute(partial.GetAttributes(), u"Comment");
    ASSERT_NE(comment, nullptr);
    // Style=$0A is read as the flags fsItalic | fsStrikeOut.
    EXPECT_EQ(comment->GetStyle(), fsItalic | fsStrikeOut);
    EXPECT_EQ(comment->GetForeground(), 0x808080u) << "keys that are missing keep their value";

    TSynInnoSyn saved;
    // Changes one attribute away from its defaults so the round trip has a non-default value to
    // carry.
    FindAttribute(saved.GetAttributes(), u"Section")->Set(0x123456, fsBold | fsUnderline);
    ASSERT_TRUE(SaveAttributes(path, saved.GetAttributes()).IsOk());
    TSynInnoSyn loaded;
    ASSERT_TRUE(LoadAttributes(path, loaded.GetAttributes()).IsOk());
    // Compares by position: both lists come from a fresh TSynInnoSyn, so their attributes are in
    // the same order.
    for (qsizetype i = 0; i < saved.GetAttributes().size(); ++i) {
        const THighlightAttribute *a = saved.GetAttributes()[i];
        const THighlightAttribute *b = loaded.GetAttributes()[i];
        EXPECT_EQ(a->GetForeground(), b->GetForeground()) << qPrintable(a->GetStorageName());
        EXPECT_EQ(a->GetBackground(), b->GetBackground()) << qPrintable(a->GetStorageName());
        EXPECT_EQ(a->GetStyle(), b->GetStyle()) << qPrintable(a->GetStorageName());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Saving rewrote the attribute sections but kept [Other] and its key at the start of the file.
    EXPECT_TRUE(file.readAll().startsWith("[Other]\r\nx=1\r\n"));
}

namespace {

// Collects the routines of AText; the two flags choose whether functions and procedures are
// listed.
TNumberedLines Routines(const char *AText, bool AFunctions = true, bool AProcedures = true)
{
    const QString text = QString::fromUtf8(AText);
    TNumberedLines result;
    CollectRoutines(SplitLineViews(text), result, AFunctions, AProcedures);
    return result;
}

} // namespace

TEST(CollectRoutinesTest, NamesAndLines)
{
    // Lines are numbered from 1. Only routines starting in the first column are listed, "forward"
    // declarations are left out, keywords match in any case, and "functionX" is not a keyword.
    const TNumberedLines routines = Routines("function InitializeSetup(): Boolean;\n"
                                             "begin end;\n"
                                             "procedure CurStepChanged(CurStep: TSetupStep);\n"
                                             "function Foo: Boolean; forward;\n"
                                             "  function Bar: Integer;\n"
                                             "function foo: Boolean;\n"
                                             "Procedure Plain;\n"
                                             "functionX;\n");
    const TNumberedLines expected = {{QStringLiteral("InitializeSetup"), 1},
                                     {QStringLiteral("CurStepChanged"), 3},
                                     {QStringLiteral("foo"), 6},
                                     {QStringLiteral("Plain"), 7}};
    EXPECT_EQ(routines, expected);
}

TEST(CollectRoutinesTest, CommentsAndStringsSpanningLines)
{
    // Brace and (* *) comments hide routines on the lines they span; after "*)" the procedure is
    // not at the line start; a brace inside a string or a // comment opens nothing.
    const TNumberedLines routines = Routines("{ a comment\n"
                                             "function Hidden: Boolean;\n"
                                             "}\n"
                                             "(* another\n"
                                             "procedure AlsoHidden;\n"
                                             "*) procedure NotAtColumnOne;\n"
                                             "// procedure Line;\n"
                                             "x := '{'; // { not opened\n"
                                             "procedure Seen;\n");
    const TNumberedLines expected = {{QStringLiteral("Seen"), 9}};
    EXPECT_EQ(routines, expected);
}

TEST(CollectRoutinesTest, FunctionsOrProcedures)
{
    const char *text = "function F: Integer;\nprocedure P;\n";
    EXPECT_EQ(Routines(text, true, false), (TNumberedLines{{QStringLiteral("F"), 1}}));
    EXPECT_EQ(Routines(text, false, true), (TNumberedLines{{QStringLiteral("P"), 2}}));
}
