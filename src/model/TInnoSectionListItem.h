#pragma once

#include <QList>
#include <QString>
#include <QVarLengthArray>

#include <functional>

// A named property that is a view of one parameter: reading is GetValue, writing SetValue.
#define KESTRIN_ENTRY_PROPERTY(Property, Parameter)                                                \
    QString Property() const                                                                       \
    {                                                                                              \
        return GetValue(u"" Parameter);                                                            \
    }                                                                                              \
    void Set##Property(const QString &AValue)                                                      \
    {                                                                                              \
        SetValue(u"" Parameter, AValue);                                                           \
    }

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
    // Shares the line's text; it is parsed when a parameter is first asked for, since most
    // entries of a script that opens are never looked at one by one.
    virtual void SetAsText(const QString &AValue);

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

    qsizetype ParameterCount() const { return Values().size(); }
    QStringView ParameterName(qsizetype AIndex) const
    {
        const TParameter &parameter = Values()[AIndex];
        return QStringView(FText).sliced(parameter.NameStart, parameter.NameLength);
    }
    QStringView RawValue(qsizetype AIndex) const
    {
        const TParameter &parameter = Values()[AIndex];
        return QStringView(FText).sliced(parameter.ValueStart, parameter.ValueLength);
    }
    // The raw value of a parameter, quotes included; empty when absent.
    QStringView RawValue(QStringView AName) const;

    // Where the line list last saw this entry's link; it checks the hint before searching.
    qsizetype LinkHint() const { return FLinkHint; }
    void SetLinkHint(qsizetype AIndex) const { FLinkHint = AIndex; }

    // Doubles inner quotes and encloses the text in quotes when it holds a semicolon, a blank
    // or a quote: the form SetValue stores.
    static QString EncodeValue(const QString &AValue);

protected:
    // The store rule shared by parsing, SetValue and the delimited lists: an empty value
    // removes the parameter; otherwise its value (and name's letter case) is replaced in place,
    // or it is appended.
    void StoreRaw(QStringView AName, QStringView ARawValue);

private:
    // Offsets into FText. An empty value marks a parameter removed while parsing.
    struct TParameter
    {
        qint32 NameStart;
        qint32 NameLength;
        qint32 ValueStart;
        qint32 ValueLength;
    };
    using TParameters = QVarLengthArray<TParameter, 5>;
    const TParameters &Values() const
    {
        if (!FParsed)
            Parse();
        return FValues;
    }
    void Parse() const;
    qsizetype IndexOf(QStringView AName) const;

    // The parsed line, or after a change the composed parameters; shared with the script line
    // where it can be, so that an entry costs little more than its offsets.
    QString FText;
    // Most entries have a handful of parameters: kept inside the entry, one allocation each.
    // Filled from FText on first use, so an entry is parsed on the thread that reads it.
    mutable TParameters FValues;
    mutable bool FParsed = true;
    // FText is exactly what GetAsText would compose, so composing is free.
    bool FComposed = false;
    mutable qsizetype FLinkHint = -1;
    bool FUpdating = false;
    TChangeHandler FOnChange;
    bool FSelected = false;
    int FLine = -1;
};

} // namespace Kestrin
