/*
 * Supplies the Files page's texts and images. Section 0 is read as folder entries and every other
 * section as file entries, told apart only by the section index. File-type texts and icons are
 * worked out as rows are painted and kept in mutable hashes. Refill empties those hashes before
 * the base class re-reads the sections.
 */
#include "mainwindow/TFilesListModel.h"

#include "model/TInnoScript.h"
#include "platform/WinePaths.h"
#include "widgets/FileIcons.h"
#include "widgets/Icons.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

namespace Kestrin {

namespace {

const QString ProgramExtension = QStringLiteral(".exe");

// The folder part of a script path, with its last separator (or drive colon).
QString SourceFolder(const QString &ASource)
{
    // The scan runs from the end, so the last separator wins. For example, "src\bin\a.exe" gives
    // "src\bin\", "C:a.exe" gives "C:", and a bare name gives an empty string.
    for (qsizetype i = ASource.size() - 1; i >= 0; --i) {
        const QChar c = ASource[i];
        if (c == u'\\' || c == u'/' || c == u':')
            return ASource.left(i + 1);
    }
    return {};
}

} // namespace

TFilesListModel::TFilesListModel(TInnoScript &AScript, QObject *AParent)
    : TEntryListModel(TPageTag::Files, AScript, AParent)
{
}

QIcon TFilesListModel::GenericIcon()
{
    return AppIcon("row-file");
}

void TFilesListModel::Refill()
{
    // The caches are cleared first, so any row painted after the refill works out its values
    // afresh.
    FIconIndexes.clear();
    FFileTypes.clear();
    TEntryListModel::Refill();
}

QString TFilesListModel::Text(const TInnoSectionListItem &AEntry, int ASection, int AColumn) const
{
    // A folder row shows a fixed type label in column 3 and nothing in columns 4 and 5.
    if (ASection == 0) {
        const auto &dir = static_cast<const TInnoScriptDir &>(AEntry);
        switch (AColumn) {
        case 1:
            return dir.DirName();
        case 2:
            return dir.DestDir();
        case 3:
            return QStringLiteral("[Folder]");
        case 6:
            return dir.Flags();
        default:
            return {};
        }
    }
    const auto &file = static_cast<const TInnoScriptFile &>(AEntry);
    switch (AColumn) {
    case 1:
        return file.FileName();
    case 2:
        return file.DestName();
    case 3: {
        const QString extension = file.FileExt();
        // The type text is cached by extension, so FileType is asked once per extension per
        // refill; every later file with that extension shows the text cached first.
        auto found = FFileTypes.constFind(extension);
        if (found == FFileTypes.constEnd())
            found = FFileTypes.insert(extension, file.FileType());
        return *found;
    }
    case 4:
        // Only the folder part of the source is shown; e.g. "files\app.exe" shows "files\".
        return SourceFolder(file.Source());
    case 5:
        return file.DisplayDir();
    case 6:
        return file.Flags();
    default:
        return {};
    }
}

QIcon TFilesListModel::Image(const TInnoSectionListItem &AEntry, int ASection) const
{
    if (ASection == 0)
        return TEntryListModel::Image(AEntry, ASection);
    const auto &file = static_cast<const TInnoScriptFile &>(AEntry);
    const QString extension = file.FileExt();
    // Programs bypass the extension cache, because each program carries its own icon; those icons
    // are cached under the program's host path instead.
    if (extension == ProgramExtension)
        return ProgramIcon(file);
    auto found = FIconIndexes.constFind(extension);
    if (found == FIconIndexes.constEnd())
        found = FIconIndexes.insert(extension, ExtensionIcon(extension));
    return *found;
}

QIcon TFilesListModel::ExtensionIcon(const QString &AExtension) const
{
    if (AExtension.isEmpty())
        return GenericIcon();
    // Built once per process. The placeholder base name followed by the extension lets
    // extension-only matching find a type without any real file.
    static const QMimeDatabase mimeDatabase;
    const QMimeType type = mimeDatabase.mimeTypeForFile(QStringLiteral("x") + AExtension,
                                                        QMimeDatabase::MatchExtension);
    // An unknown extension gives the default type, which is answered with the generic icon rather
    // than the theme's icon for that default type.
    if (!type.isValid() || type.isDefault())
        return GenericIcon();
    // The order of choice is the type's theme icon, then its generic theme icon, then the
    // application's generic file icon.
    return QIcon::fromTheme(type.iconName(),
                            QIcon::fromTheme(type.genericIconName(), GenericIcon()));
}

QIcon TFilesListModel::ProgramIcon(const TInnoScriptFile &AFile) const
{
    const QString scriptDir = Script().SourceDir();
    // The host path is also the cache key, so entries naming the same program share one read of
    // it.
    const QString path = ScriptPathToHost(AFile.Source(), scriptDir);
    auto found = FIconIndexes.constFind(path);
    if (found != FIconIndexes.constEnd())
        return *found;
    const QIcon icon = LoadProgramIcon(path);
    // Kept even when it failed: the file is read once per refill, not once per paint.
    return *FIconIndexes.insert(path, icon.isNull() ? GenericIcon() : icon);
}

} // namespace Kestrin
