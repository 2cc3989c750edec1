// Loading any bytes: decoding never crashes, and saving what was read and reading it again
// gives the same lines.

#include "platform/CodePage.h"
#include "platform/TextFile.h"

#include <cstdlib>

using namespace Kestrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    // Each input is decoded under three code pages: one single-byte and two multi-byte.
    static const TCodePage codePages[] = {TCodePage(QStringLiteral("windows-1252")),
                                          TCodePage(QStringLiteral("GBK")),
                                          TCodePage(QStringLiteral("Shift_JIS"))};
    const QByteArrayView bytes(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    for (const TCodePage &codePage : codePages) {
        // The encoding that DecodeText reports is passed on to EncodeForSaving, so the save writes
        // the bytes back in the form they were read in.
        const TDecodedText first = DecodeText(bytes, codePage);
        QString text;
        // Every line, the last one included, is ended with CR LF before saving.
        for (const QString &line : first.Lines)
            text += line + QStringLiteral("\r\n");
        const QByteArray saved = EncodeForSaving(text, first.Encoding, codePage);
        const TDecodedText second = DecodeText(saved, codePage);
        // Decoding the saved bytes must give exactly the lines of the first decode, in the same
        // order.
        if (second.Lines != first.Lines)
            std::abort();
    }
    return 0;
}
