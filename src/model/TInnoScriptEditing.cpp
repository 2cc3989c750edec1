// The editing operations of the script document: adding, rewriting, deleting, swapping and
// pasting entries, converting file paths, and setting name=value directives.

#include "model/TInnoScript.h"

#include "model/TClipboardText.h"
#include "platform/StringUtils.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <memory>
#include <typeinfo>

namespace Kestrin {

void TInnoScript::AddItem(const TInnoSectionListItem *AItem)
{
    if (AItem)
        AddItems({AItem});
}

namespace {

// The script cut at its headers: the lines before the first header, then one segment per
// header with the body lines up to the next one. Inserting into a segment moves only that
// segment's lines.
struct TSegment
{
    bool IsPreamble = false;
    QString Header;
    QList<QString> Body;
    qsizetype FirstText = -1; // first and last body line that is not blank
    qsizetype LastText = -1;

    qsizetype Size() const { return Body.size() + (IsPreamble ? 0 : 1); }

    void Insert(qsizetype AIndex, const QString &AText)
    {
        Body.insert(AIndex, AText);
        if (FirstText >= AIndex)
            ++FirstText;
        if (LastText >= AIndex)
            ++LastText;
        if (!TrimView(AText).isEmpty()) {
            FirstText = FirstText < 0 ? AIndex : qMin(FirstText, AIndex);
            LastText = qMax(LastText, AIndex);
        }
    }
};

QList<TSegment> Segments(const TLineList &AScript)
{
    QList<TSegment> segments;
    segments.append(TSegment{true, {}, {}, -1, -1});
    for (qsizetype i = 0; i < AScript.Count(); ++i) {
        const QString &line = AScript[i];
        if (IsSectionHeader(line)) {
            segments.append(TSegment{false, line, {}, -1, -1});
            continue;
        }
        segments.last().Insert(segments.last().Body.size(), line);
    }
    return segments;
}

// The trim of the whole text at the end of each step: trailing blank lines go, and the last
// line loses its trailing blanks.
void TrimEnd(QList<TSegment> &ASegments)
{
    while (!ASegments.isEmpty()) {
        TSegment &last = ASegments.last();
        while (!last.Body.isEmpty() && TrimView(last.Body.last()).isEmpty())
            last.Body.removeLast();
        if (!last.Body.isEmpty()) {
            last.Body.last() = TrimRight(last.Body.last());
            return;
        }
        if (!last.IsPreamble) {
            last.Header = TrimRight(last.Header);
            return;
        }
        return;
    }
}

} // namespace

// Adding an entry puts it after the last non-blank body line of its section (counting the
// bodies of all occurrences from the first header) or appends a new section, then trims the
// whole text. Done on the flat lines that is quadratic for a large paste; here every step
// works on the segments between headers and the lines are assembled once at the end.
void TInnoScript::AddItems(const QList<const TInnoSectionListItem *> &AItems)
{
    QList<TSegment> segments = Segments(FScript);
    for (const TInnoSectionListItem *item : AItems) {
        const QString section = item->GetSection();
        const QString text = item->AsText();
        qsizetype first = -1;
        qsizetype offset = 0, firstText = -1, lastText = -1;
        for (qsizetype s = 1; s < segments.size(); ++s) {
            const TSegment &segment = segments[s];
            if (!HeaderMatches(segment.Header, section))
                continue;
            if (first < 0)
                first = s;
            if (segment.FirstText >= 0) {
                if (firstText < 0)
                    firstText = offset + segment.FirstText;
                lastText = offset + segment.LastText;
            }
            offset += segment.Body.size();
        }
        if (first < 0) {
            TSegment &last = segments.last();
            last.Insert(last.Body.size(), QString());
            segments.append(TSegment{false, section, {}, -1, -1});
            segments.last().Insert(0, text);
        } else {
            // Line h + n + 1 of the script, counted from the section's first header.
            qsizetype rest = (firstText < 0 ? 0 : lastText - firstText + 1) + 1;
            qsizetype s = first;
            while (rest > segments[s].Size() && s + 1 < segments.size()) {
                rest -= segments[s].Size();
                ++s;
            }
            TSegment &target = segments[s];
            target.Insert(qMin(rest - 1, target.Body.size()), text);
        }
        TrimEnd(segments);
    }

    QList<QString> result;
    result.reserve(FScript.Count() + AItems.size() + 2);
    for (const TSegment &segment : std::as_const(segments)) {
        if (!segment.IsPreamble)
            result.append(segment.Header);
        result.append(segment.Body);
    }
    // The trim at the start, which the first step does and no later step undoes.
    qsizetype leading = 0;
    while (leading < result.size() && TrimView(result[leading]).isEmpty())
        ++leading;
    result.remove(0, leading);
    if (!result.isEmpty())
        result.first() = TrimLeft(result.first());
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

template <typename TEntry> std::unique_ptr<TInnoSectionListItem> Make()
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
