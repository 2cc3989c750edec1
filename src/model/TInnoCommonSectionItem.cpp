/*
 * Treats an entry parameter as a list of words split on one delimiter character. Words are tested,
 * added and removed case-insensitively, and the comma-separated version pairs are read and
 * written. Adding and removing both split the current value and edit the word list. They then go
 * through one store step that writes and signals a change only when the joined text differs.
 */
#include "model/TInnoCommonSectionItem.h"

#include "model/ScriptHelpers.h"
#include "platform/StringUtils.h"

namespace Kestrin {

namespace {

QChar DelimiterChar(QStringView ADelimiter)
{
    // An empty delimiter falls back to a space.
    return ADelimiter.isEmpty() ? QChar(u' ') : ADelimiter.front();
}

} // namespace

bool TInnoCommonSectionItem::HasDelimitedProperty(QStringView AName, QStringView AValue,
                                                  QStringView ADelimiter) const
{
    QList<QString> items;
    SplitDelimited(GetValue(AName), items, DelimiterChar(ADelimiter));
    for (const QString &item : items) {
        if (SameTextAscii(item, AValue))
            return true;
    }
    return false;
}

void TInnoCommonSectionItem::StoreDelimited(QStringView AName, QList<QString> &AItems,
                                            QStringView ADelimiter)
{
    const QString joined = JoinDelimited(AItems, DelimiterChar(ADelimiter));
    // Compared against the raw stored text, so a removal that matched nothing, or an edit that
    // rejoins to the same text, raises no change.
    if (joined == RawValue(AName))
        return;
    StoreRaw(AName, joined);
    DoChange();
}

void TInnoCommonSectionItem::AddDelimitedProperty(QStringView AName, const QString &AValue,
                                                  QStringView ADelimiter)
{
    // A word already present in any case is not added twice: adding "IgnoreVersion" to
    // "ignoreversion" changes nothing.
    if (HasDelimitedProperty(AName, AValue, ADelimiter))
        return;
    QList<QString> items;
    SplitDelimited(GetValue(AName), items, DelimiterChar(ADelimiter));
    // New words go at the end, after the existing ones in their current order.
    items.append(AValue);
    StoreDelimited(AName, items, ADelimiter);
}

void TInnoCommonSectionItem::RemoveDelimitedProperty(QStringView AName, QStringView AValue,
                                                     QStringView ADelimiter)
{
    QList<QString> items;
    SplitDelimited(GetValue(AName), items, DelimiterChar(ADelimiter));
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Only the first match goes; later duplicates stay.
        if (SameTextAscii(items[i], AValue)) {
            items.remove(i);
            break;
        }
    }
    // Runs even when nothing matched. StoreDelimited then finds the text unchanged, unless
    // splitting and rejoining altered its form.
    StoreDelimited(AName, items, ADelimiter);
}

void TInnoCommonSectionItem::GetVersionPair(QStringView AName, QString &AWindows,
                                            QString &AWindowsNT) const
{
    QList<QString> parts;
    // "4.1,5.0" gives Windows "4.1" and NT "5.0"; "4.1" alone sets only AWindows.
    SplitDelimited(GetValue(AName), parts, QChar(u','));
    if (parts.size() > 0)
        AWindows = parts[0];
    if (parts.size() > 1)
        AWindowsNT = parts[1];
}

void TInnoCommonSectionItem::GetMinVersion(QString &AWindows, QString &AWindowsNT) const
{
    // Both getters share one split, differing only in the parameter they read.
    GetVersionPair(u"MinVersion", AWindows, AWindowsNT);
}

void TInnoCommonSectionItem::GetOnlyBelowVersion(QString &AWindows, QString &AWindowsNT) const
{
    GetVersionPair(u"OnlyBelowVersion", AWindows, AWindowsNT);
}

void TInnoCommonSectionItem::SetMinVersion(const QString &AWindows, const QString &AWindowsNT)
{
    // Always writes both halves with the comma, so empty parts give ",5.0" or a lone ",".
    SetValue(u"MinVersion", AWindows + QLatin1Char(',') + AWindowsNT);
}

void TInnoCommonSectionItem::SetOnlyBelowVersion(const QString &AWindows, const QString &AWindowsNT)
{
    SetValue(u"OnlyBelowVersion", AWindows + QLatin1Char(',') + AWindowsNT);
}

} // namespace Kestrin
