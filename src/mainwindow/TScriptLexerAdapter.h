#pragma once

#include <Qsci/qscilexercustom.h>

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>

#include <array>
#include <optional>

namespace Kestrin {

class THighlightAttribute;

// A colour as the stored settings and Scintilla keep it (0x00BBGGRR); AFallback for "none"
// and for the system colours (high byte set), which stand for the editor's own.
QColor BgrColor(quint32 AColor, const QColor &AFallback);
class TScriptHighlighter;

// Styles a QScintilla editor with the script highlighter: one editor style per attribute of
// the script and code tokenizers, the [Code] state kept in each line's Scintilla line state.
// The tokenizers know nothing of the editor; this is the only place that does.
class TScriptLexerAdapter : public QsciLexerCustom
{
    Q_OBJECT

public:
    // APascalOnly: every line is Pascal, as in the [Code] editor, which holds no section
    // headers.
    explicit TScriptLexerAdapter(TScriptHighlighter &AHighlighter, QObject *AParent = nullptr,
                                 bool APascalOnly = false);

    const char *language() const override;
    QString description(int AStyle) const override;
    QColor defaultColor(int AStyle) const override;
    QColor defaultPaper(int AStyle) const override;
    QFont defaultFont(int AStyle) const override;
    void styleText(int AStart, int AEnd) override;

    // The editor style of an attribute (0, the default style, for none).
    int StyleOf(const THighlightAttribute *AAttribute) const;
    // Applies changed attribute colours and font styles to the editor.
    void RefreshStyles();
    // The editor's background and font: what an attribute without its own colour shows, and
    // the font every style varies.
    void SetBase(const QColor &APaper, const QFont &AFont);

private:
    // Styles whole lines from AFirstLine to ALastLine in one pass over their text; answers
    // whether the [Code] state after the last line changed.
    bool StyleLines(int AFirstLine, int ALastLine);

    TScriptHighlighter &FHighlighter;
    bool FPascalOnly;
    QColor FBasePaper = Qt::white;
    std::optional<QFont> FBaseFont;
    QList<THighlightAttribute *> FAttributes; // style = index + 1
    QHash<const THighlightAttribute *, int> FStyles;
    // The style of each token kind of the script (0) and code (1) tokenizers, learnt on first
    // sight: a token then costs an array read instead of a hash lookup.
    static constexpr int KindSlots = 64;
    std::array<std::array<int, KindSlots>, 2> FKindStyles;
};

} // namespace Kestrin
