/*
 * Converts between a list of strings and one line of comma text. ToCommaText quotes only the items
 * that need it, and FromCommaText reads items written by ToCommaText back unchanged.
 */
#include "platform/CommaText.h"

namespace Kestrin {

QString ToCommaText(const QList<QString> &AItems)
{
    QString text;
    for (qsizetype i = 0; i < AItems.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        const QString &item = AItems[i];
        bool quote = item.isEmpty();
        for (const QChar c : item)
            quote = quote || c.unicode() <= 0x20 || c == u',' || c == u'"';
        if (!quote) {
            text += item;
            continue;
        }
        QString doubled = item;
        // For example, the item say "hi" is written as "say ""hi""" with the outer quotes added.
        doubled.replace(u'"', QStringLiteral("\"\""));
        text += QLatin1Char('"') + doubled + QLatin1Char('"');
    }
    return text;
}

QList<QString> FromCommaText(QStringView AText)
{
    QList<QString> items;
    qsizetype i = 0;
    const qsizetype size = AText.size();
    const auto skipBlanks = [&] {
        while (i < size && AText[i].unicode() <= 0x20)
            ++i;
    };
    skipBlanks();
    while (i < size) {
        QString item;
        if (AText[i] == u'"') {
            ++i;
            while (i < size) {
                // A doubled quote inside a quoted item is one literal quote, and a single one ends
                // the item. An unclosed quote runs to the end of the text.
                if (AText[i] == u'"') {
                    if (i + 1 < size && AText[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += AText[i++];
            }
        } else {
            const qsizetype start = i;
            // An unquoted item ends at a comma or any blank, so "a b,c" reads as a, b and c, and
            // ",a" reads as an empty item followed by a.
            while (i < size && AText[i] != u',' && AText[i].unicode() > 0x20)
                ++i;
            item = AText.sliced(start, i - start).toString();
        }
        items.append(item);
        skipBlanks();
        if (i < size && AText[i] == u',') {
            ++i;
            skipBlanks();
            if (i == size)
                items.append(QString()); // a trailing comma leaves an empty item
        }
    }
    return items;
}

} // namespace Kestrin
