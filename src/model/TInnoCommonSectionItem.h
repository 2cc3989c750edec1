#pragma once

#include "model/TInnoSectionListItem.h"

namespace Kestrin {

// An entry with the parameters that most sections share, word lists such as "Flags", and the
// Windows 9x/NT version pairs of "MinVersion" and "OnlyBelowVersion".
class TInnoCommonSectionItem : public TInnoSectionListItem
{
public:
    KESTRIN_ENTRY_PROPERTY(MinVersion, "MinVersion")
    KESTRIN_ENTRY_PROPERTY(OnlyBelowVersion, "OnlyBelowVersion")
    KESTRIN_ENTRY_PROPERTY(BeforeInstall, "BeforeInstall")
    KESTRIN_ENTRY_PROPERTY(AfterInstall, "AfterInstall")
    KESTRIN_ENTRY_PROPERTY(Check, "Check")
    KESTRIN_ENTRY_PROPERTY(Language, "Languages")

    // Word lists; only the first character of ADelimiter is used, words compare
    // case-insensitively, and the list is stored raw in its joined form.
    bool HasDelimitedProperty(QStringView AName, QStringView AValue, QStringView ADelimiter) const;
    void AddDelimitedProperty(QStringView AName, const QString &AValue, QStringView ADelimiter);
    void RemoveDelimitedProperty(QStringView AName, QStringView AValue, QStringView ADelimiter);

    // A missing part leaves the caller's variable as it was.
    void GetMinVersion(QString &AWindows, QString &AWindowsNT) const;
    void GetOnlyBelowVersion(QString &AWindows, QString &AWindowsNT) const;
    void SetMinVersion(const QString &AWindows, const QString &AWindowsNT);
    void SetOnlyBelowVersion(const QString &AWindows, const QString &AWindowsNT);

private:
    void StoreDelimited(QStringView AName, QList<QString> &AItems, QStringView ADelimiter);
    void GetVersionPair(QStringView AName, QString &AWindows, QString &AWindowsNT) const;
};

class TInnoCommonSectionComponentItem : public TInnoCommonSectionItem
{
public:
    KESTRIN_ENTRY_PROPERTY(Components, "Components")
};

class TInnoCommonSectionTaskItem : public TInnoCommonSectionItem
{
public:
    KESTRIN_ENTRY_PROPERTY(Tasks, "Tasks")
};

} // namespace Kestrin
