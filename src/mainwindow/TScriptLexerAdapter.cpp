/*
 * Turns the script highlighter's token stream into QScintilla styles. The constructor numbers the
 * highlighter's attributes as styles 1 upward. The default overrides and RefreshStyles derive each
 * style's colours and font from its attribute and from the base that SetBase sets. styleText
 * restyles whole lines through StyleLines. Whether a line ends inside [Code] is kept in bit 0 of
 * its Scintilla line state, so a later range resumes from the line above it, and a change of that
 * bit makes styleText carry on into the lines below.
 */
#include "mainwindow/TScriptLexerAdapter.h"

#include "highlight/THighlightAttribute.h"
#include "highlight/TScriptHighlighter.h"

#include <Qsci/qsciscintilla.h>

#include <QFont>

namespace Kestrin {

namespace {

// The UTF-8 length of a UTF-16 run: Scintilla counts bytes.
int Utf8Length(QStringView AText)
{
    // Counts per UTF-16 unit: below 0x80 one byte, below 0x800 two, a surrogate pair four for both
    // units, any other unit three; "aé€" gives 1 + 2 + 3 = 6.
    int bytes = 0;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const char16_t c = AText[i].unicode();
        if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < AText.size() &&
                 QChar::isLowSurrogate(AText[i + 1].unicode())) {
            bytes += 4;
            // Skips the low surrogate, already counted with its pair.
            ++i;
        } else
            bytes += 3;
    }
    return bytes;
}

} // namespace

QColor BgrColor(quint32 AColor, const QColor &AFallback)
{
    if (AColor == clNone || (AColor & 0xFF000000u) != 0)
        return AFallback;
    // The low byte is red and the third byte blue: 0x00332211 becomes red 0x11, green 0x22, blue
    // 0x33.
    return QColor(int(AColor & 0xFF), int((AColor >> 8) & 0xFF), int((AColor >> 16) & 0xFF));
}

TScriptLexerAdapter::TScriptLexerAdapter(TScriptHighlighter &AHighlighter, QObject *AParent,
                                         bool APascalOnly)
    : QsciLexerCustom(AParent),
      FHighlighter(AHighlighter),
      FPascalOnly(APascalOnly)
{
    // With APascalOnly only the code tokenizer's attributes get styles; otherwise the script
    // attributes come first and the code ones follow.
    if (!FPascalOnly)
        FAttributes = FHighlighter.Script().GetAttributes();
    FAttributes.append(FHighlighter.Code().GetAttributes());
    // Style 0 stays the default style, so attribute i gets style i + 1 and StyleOf answers 0 for
    // an attribute not in the list.
    for (qsizetype i = 0; i < FAttributes.size(); ++i)
        FStyles.insert(FAttributes[i], int(i + 1));
    // -1 marks a token kind whose style is not learnt yet; StyleLines fills each slot on first
    // sight.
    for (auto &styles : FKindStyles)
        styles.fill(-1);
}

const char *TScriptLexerAdapter::language() const
{
    return "InnoSetupScript";
}

QString TScriptLexerAdapter::description(int AStyle) const
{
    if (AStyle == 0)
        return QStringLiteral("Default");
    if (AStyle > 0 && AStyle <= FAttributes.size())
        return FAttributes[AStyle - 1]->GetDisplayName();
    return {};
}

QColor TScriptLexerAdapter::defaultColor(int AStyle) const
{
    if (AStyle > 0 && AStyle <= FAttributes.size())
        return BgrColor(FAttributes[AStyle - 1]->GetForeground(), Qt::black);
    return Qt::black;
}

QColor TScriptLexerAdapter::defaultPaper(int AStyle) const
{
    // An attribute without its own background, or with a system colour, shows the base paper set
    // by SetBase.
    if (AStyle > 0 && AStyle <= FAttributes.size())
        return BgrColor(FAttributes[AStyle - 1]->GetBackground(), FBasePaper);
    return FBasePaper;
}

QFont TScriptLexerAdapter::defaultFont(int AStyle) const
{
    // Until SetBase has given a base font, the inherited default font is the one varied.
    QFont font = FBaseFont ? *FBaseFont : QsciLexerCustom::defaultFont(AStyle);
    if (AStyle > 0 && AStyle <= FAttributes.size()) {
        const THighlightAttribute *attribute = FAttributes[AStyle - 1];
        font.setBold(attribute->IsBold());
        font.setItalic(attribute->IsItalic());
        font.setUnderline(attribute->IsUnderline());
    }
    return font;
}

int TScriptLexerAdapter::StyleOf(const THighlightAttribute *AAttribute) const
{
    return FStyles.value(AAttribute, 0);
}

void TScriptLexerAdapter::SetBase(const QColor &APaper, const QFont &AFont)
{
    FBasePaper = APaper;
    // Stored before RefreshStyles, because defaultPaper and defaultFont read these fields.
    FBaseFont = AFont;
    setDefaultPaper(APaper);
    setDefaultFont(AFont);
    RefreshStyles();
}

void TScriptLexerAdapter::RefreshStyles()
{
    // Runs from 0 to FAttributes.size() inclusive, so the default style and every attribute style
    // are set.
    for (int style = 0; style <= FAttributes.size(); ++style) {
        setColor(defaultColor(style), style);
        setPaper(defaultPaper(style), style);
        setFont(defaultFont(style), style);
    }
    // Without an attached editor only the lexer's settings change; recolor restyles the editor's
    // text with them.
    if (editor())
        editor()->recolor();
}

void TScriptLexerAdapter::styleText(int AStart, int AEnd)
{
    QsciScintilla *scintilla = editor();
    if (!scintilla || AEnd <= AStart)
        return;
    const int lineCount = int(scintilla->SendScintilla(QsciScintilla::SCI_GETLINECOUNT));
    int first = int(scintilla->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, AStart));
    // AEnd is exclusive, so AEnd - 1 gives the line of the last character to style.
    int last = int(scintilla->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, AEnd - 1));
    // When the [Code] state after the range changed, the lines below must follow until it
    // settles; they are taken in growing steps.
    int step = 64;
    while (StyleLines(first, last) && last + 1 < lineCount) {
        first = last + 1;
        last = qMin(lineCount - 1, last + step);
        step *= 2;
    }
}

bool TScriptLexerAdapter::StyleLines(int AFirstLine, int ALastLine)
{
    QsciScintilla *scintilla = editor();
    // Whole lines: from the first line's start to the next line's start, or to the document end
    // for the last line.
    const long start = scintilla->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, AFirstLine);
    const long end =
        ALastLine + 1 < scintilla->SendScintilla(QsciScintilla::SCI_GETLINECOUNT)
            ? scintilla->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, ALastLine + 1)
            : scintilla->SendScintilla(QsciScintilla::SCI_GETLENGTH);
    if (end <= start)
        return false;
    // One extra byte for the terminating NUL that SCI_GETTEXTRANGE writes; it is chopped off
    // after.
    QByteArray bytes(end - start + 1, '\0');
    scintilla->SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, start, end, bytes.data());
    bytes.chop(1);

    bool inCode = FPascalOnly ||
                  (AFirstLine > 0 &&
                   (scintilla->SendScintilla(QsciScintilla::SCI_GETLINESTATE, AFirstLine - 1) & 1));
    // Read before the loop rewrites the line states, for the comparison returned at the end.
    const bool oldEndState =
        scintilla->SendScintilla(QsciScintilla::SCI_GETLINESTATE, ALastLine) & 1;
    // Zero filled, so line-break bytes keep the default style 0.
    QByteArray styles(bytes.size(), '\0');
    char *out = styles.data();
    qsizetype at = 0;
    int line = AFirstLine;
    while (at < bytes.size()) {
        qsizetype lineEnd = at;
        while (lineEnd < bytes.size() && bytes[lineEnd] != '\n' && bytes[lineEnd] != '\r')
            ++lineEnd;
        const QString text = QString::fromUtf8(bytes.constData() + at, lineEnd - at);
        // In an ASCII line a character is a byte; only other lines need their tokens measured.
        const bool ascii = text.size() == lineEnd - at;
        FHighlighter.SetLine(text, line, inCode);
        // Kind numbers belong to the tokenizer in use, so script and code lines keep separate
        // caches.
        auto &kindStyles = FKindStyles[FHighlighter.IsCodeLine() ? 1 : 0];
        qsizetype styled = at;
        while (!FHighlighter.GetEol()) {
            const QStringView token = FHighlighter.GetToken();
            const int length = ascii ? int(token.size()) : Utf8Length(token);
            const int kind = FHighlighter.GetTokenKind();
            // Kinds outside 0 to 63 are never cached and are looked up by attribute every time.
            int style = kind >= 0 && kind < KindSlots ? kindStyles[size_t(kind)] : -1;
            if (style < 0) {
                style = StyleOf(FHighlighter.GetTokenAttribute());
                if (kind >= 0 && kind < KindSlots)
                    kindStyles[size_t(kind)] = style;
            }
            // Clipped at the line end, so a token measured longer than the line cannot write into
            // the line break or the next line; the style number is written as one byte.
            memset(out + styled, style, size_t(qMin<qsizetype>(length, lineEnd - styled)));
            styled += length;
            FHighlighter.Next();
        }
        inCode = FPascalOnly || FHighlighter.GetNextLineInCode();
        // Setting a line state notifies the editor even when nothing changes; reading is cheap.
        if (bool(scintilla->SendScintilla(QsciScintilla::SCI_GETLINESTATE, line) & 1) != inCode)
            scintilla->SendScintilla(QsciScintilla::SCI_SETLINESTATE, line, long(inCode));
        at = lineEnd;
        // Steps over CR, LF or CR LF as one line end.
        if (at < bytes.size() && bytes[at] == '\r')
            ++at;
        if (at < bytes.size() && bytes[at] == '\n')
            ++at;
        ++line;
    }
    startStyling(int(start));
    scintilla->SendScintilla(QsciScintilla::SCI_SETSTYLINGEX, styles.size(), styles.constData());
    // True only when the [Code] state after ALastLine differs from before, telling styleText that
    // the lines below need styling.
    return inCode != oldEndState;
}

} // namespace Kestrin
