#pragma once

#include "platform/Result.h"

#include <QList>
#include <QString>

namespace Kestrin {

class TCodePage;

// An INI file read the way Windows reads one: sections and keys compare case-insensitively,
// order is kept, values are taken as written (backslashes included). Lines that are neither
// headers nor key=value pairs, and lines before the first header, are ignored.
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
    void SetLines(const QList<QString> &ALines);

    QList<QString> Sections() const;
    bool HasSection(QStringView ASection) const;
    // The pairs of every occurrence of ASection, in file order.
    QList<TKeyValue> SectionValues(QStringView ASection) const;
    QString ReadString(QStringView ASection, QStringView AKey, const QString &ADefault = {}) const;

private:
    struct TSection
    {
        QString Name;
        QList<TKeyValue> Values;
    };
    QList<TSection> FSections;
};

} // namespace Kestrin
