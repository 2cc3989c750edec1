// Any bytes as a registry export: importing never crashes, fails cleanly or gives entries that
// are each one well-formed script line, which reads back the same.

#include "model/RegistryImport.h"
#include "model/SectionEntries.h"
#include "platform/CodePage.h"

#include <QBuffer>

#include <cstdlib>

using namespace Kestrin;

namespace {

// Every brace of a literal text is doubled.
bool BracesDoubled(QString AText)
{
    // Removing every "{{" leaves a '{' only where a brace stood alone: "a{{b" becomes "ab" and
    // passes, while "{{{" becomes "{" and fails.
    AText.remove(QStringLiteral("{{"));
    return !AText.contains(u'{');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    // The same bytes are imported once under a single-byte code page and once under a multi-byte
    // one.
    static const TCodePage codePages[] = {TCodePage(QStringLiteral("windows-1252")),
                                          TCodePage(QStringLiteral("GBK"))};
    // Only these value types may appear on an imported entry; any other aborts.
    static const QStringList types{QStringLiteral("string"),  QStringLiteral("expandsz"),
                                   QStringLiteral("multisz"), QStringLiteral("dword"),
                                   QStringLiteral("qword"),   QStringLiteral("binary"),
                                   QStringLiteral("none")};
    const QByteArray bytes(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    for (const TCodePage &codePage : codePages) {
        // Each code page gets a fresh buffer opened read-only, so every import reads the bytes
        // from the start.
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QList<TInnoScriptRegistryEntry *> entries;
        const TResult result =
            ImportRegistry(buffer, QStringLiteral("fuzz.reg"), codePage, entries);
        // A failed import must report an error text and return no entries.
        if (!result.IsOk() && (!entries.isEmpty() || result.ErrorText().isEmpty()))
            std::abort();
        for (const TInnoScriptRegistryEntry *entry : entries) {
            const QString line = entry->AsText();
            // An entry must compose to a single script line, so neither LF nor CR may appear in
            // it.
            if (line.contains(u'\n') || line.contains(u'\r') || !types.contains(entry->ValueType()))
                std::abort();
            if (!BracesDoubled(entry->SubKey()) || !BracesDoubled(entry->ValueName()))
                std::abort();
            // Parsing the composed line into a new entry and composing again must give the
            // identical line.
            TInnoScriptRegistryEntry again;
            again.SetAsText(line);
            if (again.AsText() != line)
                std::abort();
        }
        // The entries are deleted here, once each code page's checks are done.
        qDeleteAll(entries);
    }
    return 0;
}
