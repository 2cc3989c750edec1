#pragma once

#include "platform/PeFile.h"
#include "platform/WinePaths.h"

#include <QList>
#include <QString>

namespace Kestrin {

class TLineList;

// The state of one flag over several entries.
enum TInnoPropertyState { psSelected, psUnselected, psBoth };

// A line of text with a number attached: a 1-based script line for section bodies and
// headers, a 0-based index where an operation says so.
struct TNumberedLine
{
    QString Text;
    int Number = 0;
    bool operator==(const TNumberedLine &) const = default;
};
using TNumberedLines = QList<TNumberedLine>;

// A header is a line whose trimmed text begins with "["; a comment one that begins with ";".
bool IsSectionHeader(QStringView ALine);
bool IsCommentLine(QStringView ALine);
// Whether a header line names ASection (given with brackets): its trimmed text begins with
// ASection, ASCII letters folded, so "[Files] ; x" matches "[Files]" and "[FilesX]" does not.
bool HeaderMatches(QStringView AHeaderLine, QStringView ASection);

// The section finder: appends every body line of every occurrence of ASection with its 1-based
// line number to AStrings (not cleared first) and answers the 0-based index of the first
// matching header, or -1.
int SectionLines(QStringView ASection, const TLineList &AScript, TNumberedLines &AStrings);

// The header lines of a script, found in one pass, so that several sections can be read
// without scanning the whole script again. Valid until the lines change.
struct TSectionIndex
{
    QList<int> Headers; // 0-based, in order
    static TSectionIndex Build(const TLineList &AScript);
};
// The section finder over a prepared index: same answers, cost proportional to the headers and
// the section's body only.
int SectionLines(QStringView ASection, const TLineList &AScript, const TSectionIndex &AIndex,
                 TNumberedLines &AStrings);

// Removes one quote at each end when present, then turns doubled quotes into single ones.
QString UnquoteValue(QStringView AText);
void RemoveBlankLines(QList<QString> &AStrings, bool ALeadingOnly);
// Clears AList and fills it with the untrimmed pieces between delimiters.
void SplitDelimited(const QString &AText, QList<QString> &AList, QChar ADelimiter);
// Removes the blank items of AList, then joins the rest with the delimiter between them.
QString JoinDelimited(QList<QString> &AList, QChar ADelimiter);

Qt::CheckState PropertyStateToCheckState(TInnoPropertyState AState);
TInnoPropertyState CheckStateToPropertyState(Qt::CheckState AState);

// A message of a language file's [Messages] section with every "%n" turned into CR LF;
// empty when the file or the message is missing.
QString ReadLanguageMessage(const QString &AMessageID, const QString &AMessagesFile);

// The program's version: major, minor, release and build.
void GetAppVersion(int &AMajor, int &AMinor, int &ARelease, int &ABuild);
// "major.minor.release.bbbb", the build with at least four digits.
QString GetAppVersionText();
QString FormatAppVersion(int AMajor, int AMinor, int ARelease, int ABuild);

} // namespace Kestrin
