#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

namespace Kestrin {

// Colours are stored as the settings of the Windows program store them: 0x00BBGGRR.
using TColor = quint32;

inline constexpr TColor clNone = 0x1FFFFFFF; // "no colour": the editor's own colour shows
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;

// Font style bits of an attribute.
using TFontStyles = quint8;
inline constexpr TFontStyles fsBold = 0x01;
inline constexpr TFontStyles fsItalic = 0x02;
inline constexpr TFontStyles fsUnderline = 0x04;
inline constexpr TFontStyles fsStrikeOut = 0x08;

// The roles an editor asks a highlighter for when it needs a style without a token.
enum class THighlightRole { Comment, Identifier, Keyword, String, Whitespace, Symbol };

// One named, user-editable style. The storage name keys the saved settings and never changes;
// the display name is what the attribute editor shows.
class THighlightAttribute
{
public:
    THighlightAttribute(QString AStorageName, QString ADisplayName)
        : FStorageName(std::move(AStorageName)),
          FDisplayName(std::move(ADisplayName))
    {
    }

    const QString &GetStorageName() const { return FStorageName; }
    const QString &GetDisplayName() const { return FDisplayName; }

    TColor GetForeground() const { return FForeground; }
    void SetForeground(TColor AColor) { FForeground = AColor; }
    TColor GetBackground() const { return FBackground; }
    void SetBackground(TColor AColor) { FBackground = AColor; }
    TFontStyles GetStyle() const { return FStyle; }
    void SetStyle(TFontStyles AStyle) { FStyle = AStyle; }

    bool IsBold() const { return (FStyle & fsBold) != 0; }
    bool IsItalic() const { return (FStyle & fsItalic) != 0; }
    bool IsUnderline() const { return (FStyle & fsUnderline) != 0; }

    void Set(TColor AForeground, TFontStyles AStyle)
    {
        FForeground = AForeground;
        FStyle = AStyle;
    }

private:
    QString FStorageName;
    QString FDisplayName;
    TColor FForeground = clNone;
    TColor FBackground = clNone;
    TFontStyles FStyle = 0;
};

// The first attribute of AAttributes stored under AStorageName, or null.
THighlightAttribute *FindAttribute(const QList<THighlightAttribute *> &AAttributes,
                                   QStringView AStorageName);

// Word lists of the tokenizers, matched with ASCII letters folded. A lookup folds the word into
// a stack buffer, so tokenizing a line allocates nothing.
class TWordTable
{
public:
    // Adds every word of AWordList (split at each character that is not a letter, digit or
    // underscore) with AValue; a word added before keeps its first value.
    void Add(QStringView AWordList, int AValue);
    // AWord's value, or ANotFound.
    int Find(QStringView AWord, int ANotFound = -1) const;
    qsizetype Count() const { return FWords.size(); }

private:
    QList<QString> FStore; // the folded lists; the keys below point into them
    QHash<QStringView, int> FWords;
    qsizetype FMaxLength = 0;
};

inline bool IsIdentStartChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

inline bool IsIdentChar(char16_t c)
{
    return IsIdentStartChar(c) || (c >= u'0' && c <= u'9');
}

inline bool IsDigitChar(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Where the preprocessor word that starts with the "#" at AHash ends. The name takes underscores
// as the preprocessor's identifiers do ("{#My_App}"), and a directive that opens its line may
// have blanks between the "#" and its name ("# error"): the preprocessor reads both that way.
inline qsizetype PreprocessorWordEnd(QStringView ALine, qsizetype AHash, bool AOpensLine)
{
    const qsizetype length = ALine.size();
    qsizetype end = AHash + 1;
    if (AOpensLine) {
        qsizetype name = end;
        while (name < length && (ALine[name] == u' ' || ALine[name] == u'\t'))
            ++name;
        if (name < length && IsIdentStartChar(ALine[name].unicode()))
            end = name; // the blanks belong to the directive only when a name follows them
    }
    while (end < length && IsIdentChar(ALine[end].unicode()))
        ++end;
    return end;
}

// The length of the "one character" a tokenizer takes at AIndex: a surrogate pair stays whole,
// so that a renderer never gets half a character.
inline qsizetype CharLengthAt(QStringView ALine, qsizetype AIndex)
{
    return (ALine[AIndex].isHighSurrogate() && AIndex + 1 < ALine.size() &&
            ALine[AIndex + 1].isLowSurrogate())
               ? 2
               : 1;
}

} // namespace Kestrin
