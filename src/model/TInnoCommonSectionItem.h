#pragma once

#include "model/TInnoSectionListItem.h"

namespace Kestrin {

// An entry with the parameters that most sections share, word lists such as "Flags", and the
// Windows 9x/NT version pairs of "MinVersion" and "OnlyBelowVersion".
class TInnoCommonSectionItem : public TInnoSectionListItem
{
public:
    QString MinVersion() const { return GetValue(u"MinVersion"); }
    void SetMinVersion(const QString &AValue) { SetValue(u"MinVersion", AValue); }
    QString OnlyBelowVersion() const { return GetValue(u"OnlyBelowVersion"); }
    void SetOnlyBelowVersion(const QString &AValue) { SetValue(u"OnlyBelowVersion", AValue); }
    QString BeforeInstall() const { return GetValue(u"BeforeInstall"); }
    void SetBeforeInstall(const QString &AValue) { SetValue(u"BeforeInstall", AValue); }
    QString AfterInstall() const { return GetValue(u"AfterInstall"); }
    void SetAfterInstall(const QString &AValue) { SetValue(u"AfterInstall", AValue); }
    QString Check() const { return GetValue(u"Check"); }
    void SetCheck(const QString &AValue) { SetValue(u"Check", AValue); }
    QString Language() const { return GetValue(u"Languages"); }
    void SetLanguage(const QString &AValue) { SetValue(u"Languages", AValue); }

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
    QString Components() const { return GetValue(u"Components"); }
    void SetComponents(const QString &AValue) { SetValue(u"Components", AValue); }
};

class TInnoCommonSectionTaskItem : public TInnoCommonSectionItem
{
public:
    QString Tasks() const { return GetValue(u"Tasks"); }
    void SetTasks(const QString &AValue) { SetValue(u"Tasks", AValue); }
};

} // namespace Kestrin
