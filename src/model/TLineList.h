#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

namespace Kestrin {

class TInnoSectionListItem;

// An ordered list of text lines, each with an optional link to the entry parsed from it.
// Links follow their lines through inserts, deletes and exchanges. Every modification
// (including setting a link, and a whole-text assignment as one) fires OnChange once.
class TLineList
{
public:
    struct TLine
    {
        QString Text;
        TInnoSectionListItem *Link = nullptr;
    };

    qsizetype Count() const { return FLines.size(); }
    bool IsEmpty() const { return FLines.isEmpty(); }
    const QString &operator[](qsizetype AIndex) const { return FLines[AIndex].Text; }
    const QString &Line(qsizetype AIndex) const { return FLines[AIndex].Text; }
    TInnoSectionListItem *Link(qsizetype AIndex) const { return FLines[AIndex].Link; }

    void SetLink(qsizetype AIndex, TInnoSectionListItem *ALink);
    // The first line linked to AItem, or -1. Constant time while lines only change in place;
    // after lines were inserted or deleted, the first search re-learns every link's place.
    qsizetype IndexOfLink(const TInnoSectionListItem *AItem) const;
    // Deletes every line linked to one of AItems in one pass (one notification per line).
    void DeleteLinked(const QSet<const TInnoSectionListItem *> &AItems);
    void Replace(qsizetype AIndex, const QString &AText); // keeps the link
    void Insert(qsizetype AIndex, const QString &AText);  // the new line has no link
    void Append(const QString &AText);
    void Delete(qsizetype AIndex);
    // Bulk forms: one move of the lines after them, still one notification per line.
    void InsertLines(qsizetype AIndex, const QList<QString> &ATexts);
    void DeleteLines(qsizetype AIndex, qsizetype ACount);
    void Exchange(qsizetype AIndex1, qsizetype AIndex2);
    void Clear();
    // Unlinks every line, as a whole-text assignment would, but keeps the text; one
    // notification, none when no line was linked.
    void DropLinks();

    // Every line followed by CR LF.
    QString Text() const;
    // Splits at CR LF, CR or LF; every line comes without a link.
    void SetText(QStringView AText);
    void Assign(QList<QString> &&ALines);
    QList<QString> ToStringList() const;

    // Name/value access: a line's name is the text before its first equals sign, compared
    // case-insensitively; lines without one have no name.
    qsizetype IndexOfName(QStringView AName) const;
    QString Value(QStringView AName) const;
    // Replaces the first matching line, appends one when none matches, and deletes the match
    // when AValue is empty.
    void SetValue(QStringView AName, const QString &AValue);
    static QStringView NameOf(QStringView ALine);
    static QStringView ValueOf(QStringView ALine);

    std::function<void()> OnChange;

    // Counts the changes that may add, remove, move or rename a section header: the places of
    // the headers found at one count are still right while the count stays the same. Editing
    // lines that are not headers, in place, leaves it alone.
    quint64 HeaderGeneration() const { return FHeaderGeneration; }

private:
    // A change that may have moved or renamed a header.
    void Changed()
    {
        ++FHeaderGeneration;
        TextChanged();
    }
    // A change of some line's text or place.
    void TextChanged()
    {
        ++FTextGeneration;
        Notify();
    }
    void Notify()
    {
        if (OnChange)
            OnChange();
    }

    QList<TLine> FLines;
    // Every linked entry's hint is right; cleared when lines move.
    mutable bool FHintsFresh = true;
    // Some line may be linked; false only when certainly none is. Atomic: the entry lists of a
    // load link their lines from several threads.
    std::atomic<bool> FMayHaveLinks = false;
    quint64 FHeaderGeneration = 0;
    quint64 FTextGeneration = 0;
    // The last name looked up and where it was, while no text changed: the window asks the
    // same name of a long script several times in a row. Readers may be on several threads.
    struct TNameLookUp
    {
        QString Name;
        qsizetype Index = -1;
        quint64 Generation = ~quint64(0);
    };
    mutable std::mutex FNameLookUpLock;
    mutable TNameLookUp FNameLookUp;
};

} // namespace Kestrin
