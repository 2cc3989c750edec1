/*
 * Holds the script as text lines, each of which may link to the entry parsed from it, and reports
 * each edit through Changed or TextChanged. Each linked entry carries a hint of its line index.
 * SetLink and Exchange keep hints exact, while edits that shift lines mark them stale, so
 * IndexOfLink rebuilds all of them in one walk on its next miss. Name=value lines are found by a
 * case-insensitive scan whose last result is cached per text generation under a lock.
 */
#include "model/TLineList.h"

#include "model/ScriptHelpers.h"
#include "model/TInnoSectionListItem.h"
#include "platform/TextFile.h"

namespace Kestrin {

void TLineList::SetLink(qsizetype AIndex, TInnoSectionListItem *ALink)
{
    // A null link leaves the old entry's hint as it was; IndexOfLink checks the line's link before
    // trusting any hint.
    FLines[AIndex].Link = ALink;
    if (ALink) {
        ALink->SetLinkHint(AIndex);
        FMayHaveLinks.store(true, std::memory_order_relaxed);
    }
    Notify();
}

void TLineList::DropLinks()
{
    // FMayHaveLinks turns true only when SetLink stores a link, so a list that never had one skips
    // the walk.
    if (!FMayHaveLinks)
        return;
    for (TLine &line : FLines)
        line.Link = nullptr;
    FMayHaveLinks = false;
    FHintsFresh = true;
    Notify();
}

qsizetype TLineList::IndexOfLink(const TInnoSectionListItem *AItem) const
{
    if (!AItem)
        return -1;
    const auto hinted = [&] {
        const qsizetype hint = AItem->LinkHint();
        return hint >= 0 && hint < FLines.size() && FLines[hint].Link == AItem ? hint : -1;
    };
    const qsizetype found = hinted();
    if (found >= 0 || FHintsFresh)
        return found;
    // Walk from the end so that, should two lines link one entry, the first one's hint wins.
    for (qsizetype i = FLines.size() - 1; i >= 0; --i) {
        if (FLines[i].Link)
            FLines[i].Link->SetLinkHint(i);
    }
    FHintsFresh = true;
    return hinted();
}

void TLineList::DeleteLinked(const QSet<const TInnoSectionListItem *> &AItems)
{
    if (AItems.isEmpty())
        return;
    const qsizetype before = FLines.size();
    // Lines whose link is outside AItems, or that have none, stay; Changed then follows once per
    // removed line.
    FLines.removeIf([&](const TLine &ALine) { return ALine.Link && AItems.contains(ALine.Link); });
    FHintsFresh = false;
    for (qsizetype i = FLines.size(); i < before; ++i)
        Changed();
}

void TLineList::Replace(qsizetype AIndex, const QString &AText)
{
    // Both the old and the new text are tested, so a line that becomes or stops being a section
    // header reports Changed rather than TextChanged.
    const bool header = IsSectionHeader(FLines[AIndex].Text) || IsSectionHeader(AText);
    FLines[AIndex].Text = AText;
    if (header)
        Changed();
    else
        TextChanged();
}

void TLineList::Insert(qsizetype AIndex, const QString &AText)
{
    FLines.insert(AIndex, TLine{AText, nullptr});
    FHintsFresh = false;
    Changed();
}

void TLineList::Append(const QString &AText)
{
    // Appending shifts no index, so the hints stay fresh.
    FLines.append(TLine{AText, nullptr});
    Changed();
}

void TLineList::Delete(qsizetype AIndex)
{
    FLines.remove(AIndex);
    FHintsFresh = false;
    Changed();
}

void TLineList::InsertLines(qsizetype AIndex, const QList<QString> &ATexts)
{
    FLines.insert(AIndex, ATexts.size(), TLine());
    FHintsFresh = false;
    for (qsizetype i = 0; i < ATexts.size(); ++i)
        FLines[AIndex + i].Text = ATexts[i];
    for (qsizetype i = 0; i < ATexts.size(); ++i)
        Changed();
}

void TLineList::DeleteLines(qsizetype AIndex, qsizetype ACount)
{
    FLines.remove(AIndex, ACount);
    FHintsFresh = false;
    for (qsizetype i = 0; i < ACount; ++i)
        Changed();
}

void TLineList::Exchange(qsizetype AIndex1, qsizetype AIndex2)
{
    FLines.swapItemsAt(AIndex1, AIndex2);
    // Both hints are kept exact and no other line moves, so FHintsFresh stays as it was.
    if (FLines[AIndex1].Link)
        FLines[AIndex1].Link->SetLinkHint(AIndex1);
    if (FLines[AIndex2].Link)
        FLines[AIndex2].Link->SetLinkHint(AIndex2);
    if (IsSectionHeader(FLines[AIndex1].Text) || IsSectionHeader(FLines[AIndex2].Text))
        Changed();
    else
        TextChanged();
}

void TLineList::Clear()
{
    FLines.clear();
    FHintsFresh = true; // no links left
    Changed();
}

QString TLineList::Text() const
{
    qsizetype size = 0;
    for (const TLine &line : FLines)
        size += line.Text.size() + 2;
    QString text;
    text.reserve(size);
    for (const TLine &line : FLines) {
        text.append(line.Text);
        text.append(u"\r\n");
    }
    return text;
}

void TLineList::SetText(QStringView AText)
{
    Assign(SplitLines(AText));
}

void TLineList::Assign(QList<QString> &&ALines)
{
    QList<TLine> lines;
    lines.reserve(ALines.size());
    for (QString &text : ALines)
        lines.append(TLine{std::move(text), nullptr});
    ALines.clear();
    FLines = std::move(lines);
    FHintsFresh = true; // no links left
    Changed();
}

QList<QString> TLineList::ToStringList() const
{
    QList<QString> list;
    list.reserve(FLines.size());
    for (const TLine &line : FLines)
        list.append(line.Text);
    return list;
}

// A line without "=" has an empty name and value.
QStringView TLineList::NameOf(QStringView ALine)
{
    const qsizetype equals = ALine.indexOf(u'=');
    return equals < 0 ? QStringView() : ALine.first(equals);
}

QStringView TLineList::ValueOf(QStringView ALine)
{
    const qsizetype equals = ALine.indexOf(u'=');
    return equals < 0 ? QStringView() : ALine.sliced(equals + 1);
}

// A name holding "=" could never stand before a line's first "=", so such names find nothing.
qsizetype TLineList::IndexOfName(QStringView AName) const
{
    // A line names AName when its first "=" stands right after a case-insensitive copy of it,
    // which one character tells apart for almost every line: the window asks this of the whole
    // script on every key.
    if (AName.contains(u'='))
        return -1;
    {
        // The cached answer holds only while both the text generation and the name are unchanged.
        const std::lock_guard lock(FNameLookUpLock);
        if (FNameLookUp.Generation == FTextGeneration && FNameLookUp.Name == AName)
            return FNameLookUp.Index;
    }
    const qsizetype length = AName.size();
    qsizetype found = -1;
    for (qsizetype i = 0; i < FLines.size() && found < 0; ++i) {
        const QString &text = FLines[i].Text;
        // text[length] is tested first because it rejects most lines in one comparison; the scan
        // stops at the first match.
        if (text.size() > length && text[length] == u'=' &&
            QStringView(text).first(length).compare(AName, Qt::CaseInsensitive) == 0)
            found = i;
    }
    // Misses are cached too, so repeating a failed look-up costs no scan.
    const std::lock_guard lock(FNameLookUpLock);
    FNameLookUp = {AName.toString(), found, FTextGeneration};
    return found;
}

QString TLineList::Value(QStringView AName) const
{
    const qsizetype index = IndexOfName(AName);
    return index < 0 ? QString() : ValueOf(FLines[index].Text).toString();
}

void TLineList::SetValue(QStringView AName, const QString &AValue)
{
    const qsizetype index = IndexOfName(AName);
    // An empty value deletes the name's line; an absent name gets "Name=Value" appended, e.g.
    // SetValue("Foo", "1") adds Foo=1.
    if (AValue.isEmpty()) {
        if (index >= 0)
            Delete(index);
        return;
    }
    const QString line = AName.toString() + QLatin1Char('=') + AValue;
    if (index >= 0)
        Replace(index, line);
    else
        Append(line);
}

} // namespace Kestrin
