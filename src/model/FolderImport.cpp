#include "model/FolderImport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <vector>

#include <unistd.h>

namespace Kestrin {

namespace {

// Read permission from the status that listing the file has already read: asking the system
// once more for every file would cost more than listing it. (Access control lists beyond the
// mode bits are not looked at.)
bool ReadableByUs(const QFileInfo &AInfo)
{
    static const uid_t user = geteuid();
    static const QList<gid_t> groups = [] {
        QList<gid_t> ids(std::max(getgroups(0, nullptr), 0));
        ids.resize(std::max(getgroups(int(ids.size()), ids.data()), 0));
        ids.append(getegid());
        return ids;
    }();
    if (user == 0)
        return true;
    const QFile::Permissions permissions = AInfo.permissions();
    if (AInfo.ownerId() == user)
        return permissions & QFile::ReadOwner;
    if (groups.contains(gid_t(AInfo.groupId())))
        return permissions & QFile::ReadGroup;
    return permissions & QFile::ReadOther;
}

constexpr qint64 ProgressEvery = 256;

// The compiler reads "{" as the start of a constant; "{{" is a literal brace.
QString LiteralText(const QString &AText)
{
    if (!AText.contains(u'{'))
        return AText;
    QString text = AText;
    text.replace(QStringLiteral("{"), QStringLiteral("{{"));
    return text;
}

QString JoinHost(const QString &AFolder, const QString &AName)
{
    if (AFolder.endsWith(u'/'))
        return AFolder + AName;
    return AFolder + u'/' + AName;
}

bool NameLess(const QString &A, const QString &B)
{
    const int order = A.compare(B, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : A < B;
}

// A wildcard as Windows matches it: "*" and "*.*" take every name, letter case does not
// count, and a pattern ending in ".*" also takes names without an extension.
class TWildcard
{
public:
    explicit TWildcard(const QString &APattern)
    {
        const QString pattern = APattern.trimmed();
        FAll = pattern.isEmpty() || pattern == u"*" || pattern == u"*.*";
        if (FAll)
            return;
        FPattern = Compile(pattern);
        if (pattern.endsWith(QStringLiteral(".*")))
            FBare = Compile(pattern.chopped(2));
    }

    bool Matches(const QString &AName) const
    {
        if (FAll || FPattern.match(AName).hasMatch())
            return true;
        return !FBare.pattern().isEmpty() && !AName.contains(u'.') && FBare.match(AName).hasMatch();
    }

private:
    static QRegularExpression Compile(const QString &APattern)
    {
        return QRegularExpression(QRegularExpression::wildcardToRegularExpression(APattern),
                                  QRegularExpression::CaseInsensitiveOption);
    }

    bool FAll = false;
    QRegularExpression FPattern;
    QRegularExpression FBare;
};

struct TFolder
{
    QString Host;
    QString Dest;   // "{app}\Name\sub\"
    QString Source; // "Z:\...\Name\sub\"
};

struct TListing
{
    QStringList Folders;
    QStringList Files;
};

} // namespace

TResult ImportFolder(const QString &AFolder, const TFolderImportOptions &AOptions,
                     TFolderImport &AResult, const TFolderImportProgress &AProgress,
                     const QString &APrefix)
{
    AResult = TFolderImport();
    const QFileInfo rootInfo(AFolder);
    if (!rootInfo.isDir())
        return TResult::Fail(QStringLiteral("文件夹 %1 不存在。").arg(AFolder));
    const QString rootHost = QDir::cleanPath(rootInfo.absoluteFilePath());
    const QFileInfo rootPath(rootHost);
    const QString name = rootPath.fileName();
    QString parentDos = HostToDosPath(rootPath.path(), APrefix);
    if (parentDos.endsWith(u'\\'))
        parentDos.chop(1);

    const TWildcard wildcard(AOptions.Wildcard);
    const QString cancelled = QStringLiteral("已取消导入文件夹 %1。").arg(AFolder);
    TFolderImport result;
    qint64 found = 0;
    qint64 nextProgress = ProgressEvery;
    const auto counted = [&] {
        ++found;
        if (found < nextProgress)
            return true;
        nextProgress = found + ProgressEvery;
        return !AProgress || AProgress(found);
    };

    // Canonical paths of the folders listed or waiting to be: a link back up the tree, or to a
    // folder met elsewhere, is not entered a second time.
    QSet<QString> seen;
    const QString rootCanonical = rootInfo.canonicalFilePath();
    seen.insert(rootCanonical);
    struct TPending
    {
        TFolder Folder;
        QString Canonical;
    };
    // The dropped folder is "{app}\" and its name; a file system root has none.
    TPending root{{rootHost, QStringLiteral("{app}\\"), parentDos + u'\\'}, rootCanonical};
    if (!name.isEmpty()) {
        root.Folder.Dest += LiteralText(name) + u'\\';
        root.Folder.Source += name + u'\\';
    }
    std::vector<TPending> stack;
    stack.push_back(std::move(root));
    bool first = true;
    const bool listFolders = AOptions.AddSubDirs;
    while (!stack.empty()) {
        TPending pending = std::move(stack.back());
        stack.pop_back();
        const TFolder &folder = pending.Folder;
        if (!first || AOptions.AddDirs)
            result.Dirs.append(folder.Dest.chopped(1));
        first = false;
        if (!AOptions.AddFiles && !listFolders)
            continue;

        const QFileInfo folderInfo(folder.Host);
        if (!folderInfo.isReadable() || !folderInfo.isExecutable()) {
            result.Unreadable.append(folder.Host);
            continue;
        }
        TListing listing;
        QDirIterator entries(folder.Host,
                             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (entries.hasNext()) {
            const QFileInfo info = entries.nextFileInfo();
            const QString entryName = info.fileName();
            if (info.isDir()) {
                // Hidden folders stay out, and with them everything below them.
                if (listFolders && !entryName.startsWith(u'.'))
                    listing.Folders.append(entryName);
            } else if (AOptions.AddFiles && wildcard.Matches(entryName)) {
                // Links to nothing, devices, pipes and files without read permission would
                // only fail the compile.
                if (info.isFile() && ReadableByUs(info))
                    listing.Files.append(entryName);
                else
                    result.Unreadable.append(info.filePath());
            }
            if (!counted())
                return TResult::Fail(cancelled);
        }
        std::sort(listing.Files.begin(), listing.Files.end(), NameLess);
        std::sort(listing.Folders.begin(), listing.Folders.end(), NameLess);
        for (const QString &file : std::as_const(listing.Files))
            result.Files.append({folder.Source + file, folder.Dest});
        // Checked in order, so that of two ways into one folder the first by name is taken.
        std::vector<TPending> subfolders;
        for (const QString &subfolder : std::as_const(listing.Folders)) {
            const QString host = JoinHost(folder.Host, subfolder);
            const QFileInfo info(host);
            const QString canonical = info.isSymLink() ? info.canonicalFilePath()
                                                       : JoinHost(pending.Canonical, subfolder);
            if (canonical.isEmpty() || seen.contains(canonical))
                continue;
            seen.insert(canonical);
            subfolders.push_back({{host, QString(folder.Dest + LiteralText(subfolder) + u'\\'),
                                   QString(folder.Source + subfolder + u'\\')},
                                  canonical});
        }
        // Pushed last to first, so that the first subfolder is listed next.
        std::move(subfolders.rbegin(), subfolders.rend(), std::back_inserter(stack));
    }
    if (AProgress && !AProgress(found))
        return TResult::Fail(cancelled);
    AResult = std::move(result);
    return TResult::Ok();
}

} // namespace Kestrin
