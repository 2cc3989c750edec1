// Any bytes as an ini file: reading never fails hard, and what is written reads back the same.

#include "platform/CodePage.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"

#include <cstdlib>

using namespace Kestrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    static const TCodePage codePage(QStringLiteral("windows-1252"));
    const QByteArrayView bytes(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    TIniFile ini;
    ini.SetLines(DecodeText(bytes, codePage).Lines);
    for (const QString &section : ini.Sections()) {
        for (const TIniFile::TKeyValue &pair : ini.SectionValues(section))
            (void)ini.ReadInteger(section, pair.Key, 7);
    }
    ini.WriteString(u"settings", u"font_size", QStringLiteral("12"));
    const QList<QString> written = ini.Lines();
    TIniFile again;
    again.SetLines(written);
    if (again.Lines() != written)
        std::abort();
    return 0;
}
