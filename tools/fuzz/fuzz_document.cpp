// A script made of any text: every list refreshes, entries change their lines, and the
// editing operations keep every link pointing at a live entry.

#include "model/TClipboardText.h"
#include "model/TInnoScript.h"
#include "platform/CodePage.h"
#include "platform/TextFile.h"

#include <cstdlib>

using namespace Kestrin;

namespace {

// Feeds the fuzz input back in as pasted text: Text returns FText, which the caller fills before
// each paste.
class TFuzzClipboard : public TClipboardText
{
public:
    QString Text() const override { return FText; }
    QString FText;
};

void CheckLinks(TInnoScript &AScript)
{
    for (qsizetype i = 0; i < AScript.Script().Count(); ++i) {
        const TInnoSectionListItem *link = AScript.Script().Link(i);
        if (link && AScript.Script().IndexOfLink(link) != i)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    // Static, so the code page is built once per process rather than once per input.
    static const TCodePage codePage(QStringLiteral("windows-1252"));
    const QByteArrayView bytes(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    TDecodedText text = DecodeText(bytes, codePage);

    TInnoScript script;
    // The entry lists are filled only by the refreshes that follow, so they must come after
    // Assign.
    script.Script().Assign(QList<QString>(text.Lines));
    script.RefreshAll();
    script.RefreshFilesAndDirs();
    script.RegistryEntries().Refresh();
    script.PreCompileActions().Refresh();
    CheckLinks(script);

    // The edits below index entry 0, and the swap also needs entry 1, so each is guarded by the
    // count.
    if (script.ScriptFiles().Count() > 0) {
        script.ScriptFiles().SetCommonValue(u"DestDir", QStringLiteral("{app}\\x y"));
        script.ScriptFiles().SetDelimitedPoperty(u"Flags", QStringLiteral("ignoreversion"), u" ",
                                                 psSelected);
        if (script.ScriptFiles().Count() > 1)
            script.SwapItems(script.ScriptFiles()[0], script.ScriptFiles()[1]);
        // Inserting at the top shifts every script line down by one, so the next CheckLinks
        // catches any link that did not move with its line.
        script.Script().Insert(0, QStringLiteral("; moved"));
        script.ScriptFiles()[0]->SetValue(u"Flags", QString());
        CheckLinks(script);
        // Removing the first file entry deletes its line; the remaining links must still match
        // their shifted indexes.
        script.DeleteItems({script.ScriptFiles()[0]});
        CheckLinks(script);
    }
    TNumberedLines includes;
    script.GetIncludes(includes);
    script.SetSetupValue(QStringLiteral("[Setup]"), QStringLiteral("AppName"), QStringLiteral("x"));
    (void)script.CountSetupValues(QStringLiteral("AppName"));

    TFuzzClipboard clipboard;
    clipboard.FText = text.Lines.join(QLatin1Char('\n'));
    // The same text is pasted into two sections before the final refresh, and RemoveEmptySections
    // then drops sections left without entries.
    script.PasteFromClipboard(QStringLiteral("[files]"), clipboard);
    script.PasteFromClipboard(QStringLiteral("[installactions]"), clipboard);
    script.RefreshAll();
    script.RemoveEmptySections();
    CheckLinks(script);
    return 0;
}
