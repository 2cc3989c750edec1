// The editing operations of the script document: adding, rewriting, deleting, swapping and
// pasting entries, converting file paths, and setting name=value directives.

#include "model/TInnoScript.h"

#include "model/TClipboardText.h"
#include "platform/StringUtils.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <map>
#include <memory>
#include <typeinfo>

namespace Kestrin {

void TInnoScript::AddItem(const TInnoSectionListItem *AItem)
{
    if (AItem)
        AddItems({AItem});
}

// Adding an entry puts it after the last non-blank body line of its section (counting the
// bodies of all occurrences from the first header) or appends a new section, then trims the
// whole text. Done one entry at a time that is quadratic for a large paste; here every entry's
// place is worked out on the original lines and the result is assembled once. Entries of one
// section land one after the other, and the trimming each single step would do is replayed.
void TInnoScript::AddItems(const QList<const TInnoSectionListItem *> &AItems)
{
    const qsizetype count = FScript.Count();
    const TSectionIndex index = TSectionIndex::Build(FScript);

    qsizetype lastContent = -1;
    for (qsizetype i = count - 1; i >= 0 && lastContent < 0; --i) {
        if (!TrimView(FScript[i]).isEmpty())
            lastContent = i;
    }

    struct TPlacement
    {
        bool InTail = false;
        qsizetype Gap = 0;      // original line the entries go before
        qsizetype TailLast = 0; // index in the tail of the section's last line
    };
    QHash<QString, TPlacement> placements;
    std::map<qsizetype, QList<QString>> inserts;
    QList<QString> tail;
    bool dropTrailingBlanks = false;
    bool trimLastContent = false;

    for (const TInnoSectionListItem *item : AItems) {
        const QString section = item->GetSection();
        const QString key = LowerAscii(section);
        auto found = placements.find(key);
        if (found == placements.end()) {
            TPlacement placement;
            TNumberedLines body;
            const int header = SectionLines(section, FScript, index, body);
            if (header >= 0) {
                qsizetype first = -1, last = -1;
                for (qsizetype b = 0; b < body.size(); ++b) {
                    if (!TrimView(body[b].Text).isEmpty()) {
                        if (first < 0)
                            first = b;
                        last = b;
                    }
                }
                const qsizetype lines = first < 0 ? 0 : last - first + 1;
                placement.Gap = qMin<qsizetype>(header + lines + 1, count);
            } else {
                placement.InTail = true;
                tail.append(QString());
                tail.append(section);
                placement.TailLast = tail.size() - 1;
            }
            found = placements.insert(key, placement);
        }

        const QString text = item->AsText();
        if (found->InTail) {
            tail.insert(found->TailLast + 1, text);
            for (TPlacement &other : placements) {
                if (other.InTail && other.TailLast > found->TailLast)
                    ++other.TailLast;
            }
            ++found->TailLast;
        } else {
            inserts[found->Gap].append(text);
        }

        // The trim at the end of each single step: trailing blank lines go and the last line
        // loses its trailing blanks.
        if (!tail.isEmpty()) {
            while (!tail.isEmpty() && TrimView(tail.last()).isEmpty())
                tail.removeLast();
            if (!tail.isEmpty())
                tail.last() = TrimRight(tail.last());
        }
        if (tail.isEmpty()) {
            dropTrailingBlanks = true;
            const auto atEnd = inserts.find(lastContent + 1);
            if (atEnd != inserts.end() && !atEnd->second.isEmpty())
                atEnd->second.last() = TrimRight(atEnd->second.last());
            else
                trimLastContent = true;
        }
    }

    QList<QString> result;
    result.reserve(count + AItems.size() + 2 * placements.size());
    for (qsizetype i = 0; i <= count; ++i) {
        const auto block = inserts.find(i);
        if (block != inserts.end())
            result.append(block->second);
        if (i == count || (dropTrailingBlanks && i > lastContent))
            continue;
        result.append(i == lastContent && trimLastContent ? TrimRight(FScript[i]) : FScript[i]);
    }
    result.append(tail);

    // The trim at the start, which the first step already does and no later step undoes.
    qsizetype leading = 0;
    while (leading < result.size() && TrimView(result[leading]).isEmpty())
        ++leading;
    result.remove(0, leading);
    if (!result.isEmpty()) {
        QString &first = result.first();
        qsizetype blanks = 0;
        while (blanks < first.size() && first[blanks].unicode() <= 0x20)
            ++blanks;
        first.remove(0, blanks);
    }
    FScript.Assign(std::move(result));
}

void TInnoScript::UpdateItem(const TInnoSectionListItem *AItem)
{
    const qsizetype line = FScript.IndexOfLink(AItem);
    if (line >= 0)
        FScript.Replace(line, AItem->AsText());
}

void TInnoScript::DeleteItems(const QList<TInnoSectionListItem *> &AList)
{
    QSet<const TInnoSectionListItem *> items;
    for (const TInnoSectionListItem *item : AList)
        items.insert(item);
    FScript.DeleteLinked(items);
}

void TInnoScript::SwapItems(TInnoSectionListItem *AItem1, TInnoSectionListItem *AItem2)
{
    if (!AItem1 || !AItem2 || typeid(*AItem1) != typeid(*AItem2))
        return;
    const qsizetype line1 = FScript.IndexOfLink(AItem1);
    const qsizetype line2 = FScript.IndexOfLink(AItem2);
    if (line1 < 0 || line2 < 0)
        return;
    FScript.Exchange(line1, line2);
    const int swapped = AItem1->Line();
    AItem1->SetLine(AItem2->Line());
    AItem2->SetLine(swapped);
}

namespace {

using TEntryFactory = std::unique_ptr<TInnoSectionListItem> (*)();
struct TPasteRule
{
    bool (*Filter)(QStringView);
    TEntryFactory Create;
};

template <typename TEntry>
std::unique_ptr<TInnoSectionListItem> Make()
{
    return std::make_unique<TEntry>();
}

// The filters tried, in order, for each page key.
QList<TPasteRule> PasteRules(const QString &AKey)
{
    const std::pair<const char *, QList<TPasteRule>> table[] = {
        {"[files]", {{IsDirsEntry, Make<TInnoScriptDir>}, {IsFilesEntry, Make<TInnoScriptFile>}}},
        {"[icons]", {{IsIconsEntry, Make<TInnoScriptIcon>}}},
        {"[ini]", {{IsIniEntry, Make<TInnoScriptIniEntry>}}},
        {"[registry]", {{IsRegistryEntry, Make<TInnoScriptRegistryEntry>}}},
        {"[messages]", {{IsMessagesEntry, Make<TInnoScriptStandardMessage>}}},
        {"[custommessages]", {{IsMessagesEntry, Make<TInnoScriptCustomMessage>}}},
        {"[languages]", {{IsLanguagesEntry, Make<TInnoScriptLanguage>}}},
        {"[types]", {{IsTypesEntry, Make<TInnoScriptType>}}},
        {"[components]", {{IsComponentsEntry, Make<TInnoScriptComponent>}}},
        {"[tasks]", {{IsTasksEntry, Make<TInnoScriptTask>}}},
        {"[installactions]",
         {{IsDeleteEntry, Make<TInnoScriptInstallDeleteAction>},
          {IsRunEntry, Make<TInnoScriptInstallRunAction>}}},
        {"[uninstallactions]",
         {{IsDeleteEntry, Make<TInnoScriptUninstallDeleteAction>},
          {IsRunEntry, Make<TInnoScriptUninstallRunAction>}}},
        {"[kestrin_precompile]", {{IsCompileActionEntry, Make<TInnoScriptPreCompileAction>}}},
        {"[kestrin_postcompile]", {{IsCompileActionEntry, Make<TInnoScriptPostCompileAction>}}},
    };
    const QString key = LowerAscii(AKey);
    for (const auto &[name, rules] : table) {
        if (key == QLatin1StringView(name))
            return rules;
    }
    return {};
}

} // namespace

void TInnoScript::PasteFromClipboard(const QString &ASection, const TClipboardText &AClipboard)
{
    const QList<TPasteRule> rules = PasteRules(ASection);
    if (rules.isEmpty())
        return;
    std::vector<std::unique_ptr<TInnoSectionListItem>> entries;
    for (const QString &line : SplitLines(AClipboard.Text())) {
        for (const TPasteRule &rule : rules) {
            if (rule.Filter(line)) {
                entries.push_back(rule.Create());
                entries.back()->SetAsText(line);
                break;
            }
        }
    }
    if (entries.empty())
        return;
    QList<const TInnoSectionListItem *> items;
    items.reserve(qsizetype(entries.size()));
    for (const auto &entry : entries)
        items.append(entry.get());
    AddItems(items);
}

void TInnoScript::ConvertFilePaths(bool AAbsolute)
{
    const QString scriptDir = QFileInfo(FFilename).absolutePath();
    for (qsizetype i = 0; i < FScriptFiles->Count(); ++i)
        (*FScriptFiles)[i]->ConvertFilePath(AAbsolute, scriptDir);
}

void TInnoScript::SetSetupValue(const QString &ASection, const QString &AName,
                                const QString &AValue)
{
    TNumberedLines body;
    SectionStrings(ASection, body);
    QString text;
    for (const TNumberedLine &line : body)
        text += line.Text + QStringLiteral("\r\n");
    TLineList lines;
    lines.SetText(TrimView(text));
    lines.SetValue(AName, AValue);
    QList<QString> section = lines.ToStringList();
    ReplaceSection(ASection, section);
}

int TInnoScript::CountSetupValues(const QString &AName) const
{
    TNumberedLines body;
    SectionStrings(u"[Setup]", body);
    const QString name = LowerAscii(AName);
    int found = 0;
    for (const TNumberedLine &line : body) {
        const qsizetype equals = line.Text.indexOf(u'=');
        if (equals >= 0 && LowerAscii(QStringView(line.Text).first(equals)) == name)
            ++found;
    }
    return found;
}

} // namespace Kestrin
