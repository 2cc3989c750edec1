#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace Kestrin {

// One entry line of an entry section, "Name: value; Name: value; ...", as ordered named
// parameters. Raw values are kept exactly as written (quotes included), so a line that is
// parsed and composed again changes only in its separators.
class TInnoSectionListItem
{
public:
    using TChangeHandler = std::function<void(TInnoSectionListItem *)>;

    TInnoSectionListItem() = default;
    virtual ~TInnoSectionListItem() = default;
    TInnoSectionListItem(const TInnoSectionListItem &) = delete;
    TInnoSectionListItem &operator=(const TInnoSectionListItem &) = delete;

    // The header of the entry's section, such as "[Files]".
    virtual QString GetSection() const = 0;
    virtual QString GetAsText() const;
    virtual void SetAsText(QStringView AValue);

    QString AsText() const { return GetAsText(); }

    // The unquoted value of a parameter; empty when absent.
    QString GetValue(QStringView AName) const;
    // Quotes as needed and stores one parameter; an empty value removes it. Notifies only
    // when the stored text changes.
    void SetValue(QStringView AName, const QString &AValue);

    void DoChange();
    void BeginUpdate() { FUpdating = true; }
    void EndUpdate();

    const TChangeHandler &OnChange() const { return FOnChange; }
    void SetOnChange(TChangeHandler AHandler) { FOnChange = std::move(AHandler); }
    bool Selected() const { return FSelected; }
    void SetSelected(bool ASelected) { FSelected = ASelected; }
    int Line() const { return FLine; }
    void SetLine(int ALine) { FLine = ALine; }

    qsizetype ParameterCount() const { return FValues.size(); }
    const QString &ParameterName(qsizetype AIndex) const { return FValues[AIndex].Name; }
    const QString &RawValue(qsizetype AIndex) const { return FValues[AIndex].Value; }
    // The raw value of a parameter, quotes included; empty when absent.
    QString RawValue(QStringView AName) const;

    // Doubles inner quotes and encloses the text in quotes when it holds a semicolon, a blank
    // or a quote: the form SetValue stores.
    static QString EncodeValue(const QString &AValue);

protected:
    // The store rule shared by parsing, SetValue and the delimited lists: an empty value
    // removes the parameter; otherwise its value (and name's letter case) is replaced in place,
    // or it is appended.
    void StoreRaw(QStringView AName, const QString &ARawValue);

private:
    struct TParameter
    {
        QString Name;
        QString Value;
    };
    qsizetype IndexOf(QStringView AName) const;

    QList<TParameter> FValues;
    bool FUpdating = false;
    TChangeHandler FOnChange;
    bool FSelected = false;
    int FLine = -1;
};

} // namespace Kestrin
