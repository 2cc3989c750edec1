#pragma once

#include "platform/Result.h"
#include "platform/TextFile.h"

#include <QList>
#include <QString>

namespace Kestrin {

class TCodePage;

// An INI file read and written the way Windows programs do: sections and keys compare
// case-insensitively, order is kept, values are taken as written (backslashes included) with
// the blanks around them removed. Lines that are neither headers nor key=value pairs, comment
// lines and lines before the first header are ignored, and so are not written back.
class TIniFile
{
public:
    struct TKeyValue
    {
        QString Key;
        QString Value;
    };

    TResult Load(const QString &AFileName);
    TResult Load(const QString &AFileName, const TCodePage &ACodePage);
    // The same, except that a missing file reads as empty (a first start, say).
    TResult LoadIfPresent(const QString &AFileName);
    void SetLines(const QList<QString> &ALines);
    // Writes the whole file in the encoding it was read in (UTF-8 for a new one), each section
    // followed by an empty line. Nothing changes on disk when writing fails.
    TResult Save(const QString &AFileName) const;
    QList<QString> Lines() const;

    QList<QString> Sections() const;
    bool HasSection(QStringView ASection) const;
    bool ValueExists(QStringView ASection, QStringView AKey) const;
    // The pairs of every occurrence of ASection, in file order.
    QList<TKeyValue> SectionValues(QStringView ASection) const;
    QString ReadString(QStringView ASection, QStringView AKey, const QString &ADefault = {}) const;
    // Decimal, or hexadecimal after "0x", "0X" or "$"; anything else reads as ADefault.
    int ReadInteger(QStringView ASection, QStringView AKey, int ADefault) const;
    bool ReadBool(QStringView ASection, QStringView AKey, bool ADefault) const;

    // A key that exists keeps its place; a new key goes to the end of its section, a new
    // section to the end of the file.
    void WriteString(QStringView ASection, QStringView AKey, const QString &AValue);
    void WriteInteger(QStringView ASection, QStringView AKey, int AValue);
    void WriteBool(QStringView ASection, QStringView AKey, bool AValue);

    TTextEncoding Encoding() const { return FEncoding; }

private:
    struct TSection
    {
        QString Name;
        QList<TKeyValue> Values;
    };
    const TKeyValue *Find(QStringView ASection, QStringView AKey) const;

    QList<TSection> FSections;
    TTextEncoding FEncoding = TTextEncoding::Utf8;
    const TCodePage *FCodePage = nullptr;
};

} // namespace Kestrin
