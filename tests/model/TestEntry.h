#pragma once

#include "model/TInnoCommonSectionItem.h"

// A concrete entry for exercising the codec, which belongs to no section of its own.
class TTestEntry : public Kestrin::TInnoCommonSectionComponentItem
{
public:
    explicit TTestEntry(const QString &ALine = {})
    {
        if (!ALine.isEmpty())
            SetAsText(ALine);
    }
    QString GetSection() const override { return QStringLiteral("[Files]"); }

    QList<std::pair<QString, QString>> Pairs() const
    {
        QList<std::pair<QString, QString>> pairs;
        for (qsizetype i = 0; i < ParameterCount(); ++i)
            pairs.append({ParameterName(i).toString(), RawValue(i).toString()});
        return pairs;
    }
};

#include "model/ScriptHelpers.h"

#include <ostream>

namespace Kestrin {
// Shows numbered lines as text in failure messages.
inline void PrintTo(const TNumberedLine &ALine, std::ostream *AStream)
{
    *AStream << ALine.Number << ":\"" << ALine.Text.toStdString() << '"';
}
} // namespace Kestrin
