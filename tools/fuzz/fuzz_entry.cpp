// Entry lines: any text parses and composes, and a value set is the value read back.

#include "model/TInnoCommonSectionItem.h"

#include <cstdlib>

using namespace Kestrin;

namespace {

// GetSection is the only override, so all parsing and composing under test is the base class's
// own, for a [Files] entry.
class TFuzzEntry : public TInnoCommonSectionItem
{
public:
    QString GetSection() const override { return QStringLiteral("[Files]"); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    TFuzzEntry entry;
    // The composed text is parsed a second time, so text that AsText produced is itself fed
    // through SetAsText.
    entry.SetAsText(text);
    const QString composed = entry.AsText();
    TFuzzEntry again;
    again.SetAsText(composed);
    (void)again.AsText();

    // At most the first 8 parameters are read back.
    for (qsizetype i = 0; i < entry.ParameterCount() && i < 8; ++i)
        (void)entry.GetValue(entry.ParameterName(i));
    entry.SetValue(u"Probe", text);
    // Any text, including empty text or text with quotes and separators, must come back unchanged
    // from the value it was set to.
    if (entry.GetValue(u"Probe") != text)
        std::abort();
    entry.AddDelimitedProperty(u"Flags", text.left(16), u" ");
    entry.RemoveDelimitedProperty(u"Flags", text.left(16), u" ");
    QString a, b;
    entry.GetMinVersion(a, b);
    return 0;
}
