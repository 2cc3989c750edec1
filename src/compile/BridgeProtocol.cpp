/*
 * Encodes a list of text fields as one bridge-protocol line and decodes such a line back into its
 * fields. DecodeBridgeLine undoes EncodeBridgeLine once the caller has removed the final LF.
 */
#include "compile/BridgeProtocol.h"

namespace Kestrin {

QByteArray EncodeBridgeLine(const QList<QString> &AFields)
{
    QByteArray line;
    for (qsizetype i = 0; i < AFields.size(); ++i) {
        if (i > 0)
            line += '\t';
        // Escaping works byte by byte on the UTF-8 form. The four escaped bytes are ASCII, so none
        // of them can appear inside a multi-byte character.
        for (const char c : AFields[i].toUtf8()) {
            switch (c) {
            case '\\':
                line += "\\\\";
                break;
            case '\t':
                line += "\\t";
                break;
            case '\r':
                line += "\\r";
                break;
            case '\n':
                line += "\\n";
                break;
            default:
                line += c;
            }
        }
    }
    line += '\n';
    return line;
}

QList<QString> DecodeBridgeLine(QByteArrayView ALine)
{
    QList<QString> fields;
    QByteArray field;
    for (qsizetype i = 0; i < ALine.size(); ++i) {
        const char c = ALine[i];
        if (c == '\t') {
            fields.append(QString::fromUtf8(field));
            field.clear();
        } else if (c == '\\' && i + 1 < ALine.size()) {
            const char next = ALine[++i];
            field += next == 't' ? '\t' : next == 'r' ? '\r' : next == 'n' ? '\n' : next;
        } else {
            field += c;
        }
    }
    // The last field has no tab after it, so it is appended here. An empty line gives one empty
    // field.
    fields.append(QString::fromUtf8(field));
    return fields;
}

} // namespace Kestrin
