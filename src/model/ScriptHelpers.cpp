/*
 * Classifies script lines and reads section bodies from scripts held as line lists, plus small
 * string, check-state and version helpers. IsSectionHeader and IsCommentLine look only at the
 * first non-blank character, and HeaderMatches then compares the trimmed header with the section
 * name. The first SectionLines scans every line, switching an inside flag at each header. The
 * second walks a prepared TSectionIndex and copies only the lines between a matching header and
 * the next header, so that index must be rebuilt after the lines change. Both append body lines
 * numbered from 1 but return a 0-based header index.
 */
#include "model/ScriptHelpers.h"

#include "model/TLineList.h"
#include "platform/IniFile.h"
#include "platform/StringUtils.h"

namespace Kestrin {

namespace {

// The first character after leading blanks, or 0. Only the front of the line is read: these
// checks run on every line of large scripts.
char16_t FirstNonBlank(QStringView ALine)
{
    const char16_t *data = ALine.utf16();
    for (qsizetype i = 0; i < ALine.size(); ++i) {
        // Any character at or below space counts as blank, tabs and control characters included;
        // e.g. "  \t[Files]" gives '['. An empty or all-blank line gives 0, so it is neither a
        // header nor a comment.
        if (data[i] > u' ')
            return data[i];
    }
    return 0;
}

} // namespace

bool IsSectionHeader(QStringView ALine)
{
    return FirstNonBlank(ALine) == u'[';
}

bool IsCommentLine(QStringView ALine)
{
    return FirstNonBlank(ALine) == u';';
}

bool HeaderMatches(QStringView AHeaderLine, QStringView ASection)
{
    return StartsWithAsciiCI(TrimView(AHeaderLine), ASection);
}

int SectionLines(QStringView ASection, const TLineList &AScript, TNumberedLines &AStrings)
{
    int first = -1;
    bool inside = false;
    const qsizetype count = AScript.Count();
    for (qsizetype i = 0; i < count; ++i) {
        const QString &line = AScript[i];
        if (IsSectionHeader(line)) {
            // A later non-matching header ends the section, and another matching header reopens
            // it, so repeated sections are merged in script order.
            inside = HeaderMatches(line, ASection);
            if (inside && first < 0)
                first = int(i);
        } else if (inside) {
            AStrings.append(TNumberedLine{line, int(i + 1)});
        }
    }
    return first;
}

TSectionIndex TSectionIndex::Build(const TLineList &AScript)
{
    TSectionIndex index;
    for (qsizetype i = 0; i < AScript.Count(); ++i) {
        if (IsSectionHeader(AScript[i]))
            index.Headers.append(int(i));
    }
    return index;
}

int SectionLines(QStringView ASection, const TLineList &AScript, const TSectionIndex &AIndex,
                 TNumberedLines &AStrings)
{
    int first = -1;
    for (qsizetype h = 0; h < AIndex.Headers.size(); ++h) {
        const int header = AIndex.Headers[h];
        if (!HeaderMatches(AScript[header], ASection))
            continue;
        if (first < 0)
            first = header;
        const qsizetype end =
            h + 1 < AIndex.Headers.size() ? AIndex.Headers[h + 1] : AScript.Count();
        for (qsizetype i = header + 1; i < end; ++i)
            AStrings.append(TNumberedLine{AScript[i], int(i + 1)});
    }
    return first;
}

QString UnquoteValue(QStringView AText)
{
    QStringView text = AText;
    if (!text.isEmpty() && text.front() == u'"')
        text = text.sliced(1);
    if (!text.isEmpty() && text.back() == u'"')
        text = text.chopped(1);
    QString result = text.toString();
    // Runs only when a quote is left after stripping the ends; e.g. "a""b" becomes a""b and then
    // a"b.
    if (result.contains(u'"'))
        result.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return result;
}

void RemoveBlankLines(QList<QString> &AStrings, bool ALeadingOnly)
{
    if (ALeadingOnly) {
        qsizetype blank = 0;
        // Counts the blank lines at the front and removes them in one call; the first non-blank
        // line and everything after it stay, blank or not.
        while (blank < AStrings.size() && TrimView(AStrings[blank]).isEmpty())
            ++blank;
        AStrings.remove(0, blank);
        return;
    }
    AStrings.removeIf([](const QString &ALine) { return TrimView(ALine).isEmpty(); });
}

void SplitDelimited(const QString &AText, QList<QString> &AList, QChar ADelimiter)
{
    AList.clear();
    // An empty text gives an empty list, where split would give one empty item.
    if (AText.isEmpty())
        return;
    AList = AText.split(ADelimiter);
}

QString JoinDelimited(QList<QString> &AList, QChar ADelimiter)
{
    // AList is changed in place, so the caller's blank items are gone after the call.
    RemoveBlankLines(AList, false);
    return AList.join(ADelimiter);
}

Qt::CheckState PropertyStateToCheckState(TInnoPropertyState AState)
{
    switch (AState) {
    case psSelected:
        return Qt::Checked;
    case psUnselected:
        return Qt::Unchecked;
    case psBoth:
        break;
    }
    // psBoth, and any value outside the enum, gives PartiallyChecked.
    return Qt::PartiallyChecked;
}

TInnoPropertyState CheckStateToPropertyState(Qt::CheckState AState)
{
    switch (AState) {
    case Qt::Checked:
        return psSelected;
    case Qt::Unchecked:
        return psUnselected;
    case Qt::PartiallyChecked:
        break;
    }
    return psBoth;
}

QString ReadLanguageMessage(const QString &AMessageID, const QString &AMessagesFile)
{
    TIniFile messages;
    if (!messages.Load(AMessagesFile))
        return {};
    QString text = messages.ReadString(u"Messages", AMessageID);
    text.replace(QStringLiteral("%n"), QStringLiteral("\r\n"));
    return text;
}

QString FormatAppVersion(int AMajor, int AMinor, int ARelease, int ABuild)
{
    // Only the build is zero-padded, to a width of four; e.g. 1, 2, 3, 7 gives "1.2.3.0007", and a
    // longer build keeps all its digits.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(AMajor)
        .arg(AMinor)
        .arg(ARelease)
        .arg(ABuild, 4, 10, QLatin1Char('0'));
}

QString GetAppVersionText()
{
    int major = 0, minor = 0, release = 0, build = 0;
    GetAppVersion(major, minor, release, build);
    return FormatAppVersion(major, minor, release, build);
}

} // namespace Kestrin
