#pragma once

#include "mainwindow/TEntryListModel.h"

#include <QHash>

namespace Kestrin {

class TInnoScriptFile;

// The Files page: the [Dirs] entries, then the [Files] entries. Tens of thousands of rows are
// usual, so a row's texts and image are made only when the view shows it; file types and
// icons are cached per extension, and a program's own icon is read from the program the first
// time its row is shown. The caches start empty with every refill.
class TFilesListModel : public TEntryListModel
{
    Q_OBJECT

public:
    explicit TFilesListModel(TInnoScript &AScript, QObject *AParent = nullptr);

    // What a file shows when neither its type nor the file itself offers an icon.
    static QIcon GenericIcon();

    void Refill() override;

protected:
    QString Text(const TInnoSectionListItem &AEntry, int ASection, int AColumn) const override;
    QIcon Image(const TInnoSectionListItem &AEntry, int ASection) const override;

private:
    QIcon ExtensionIcon(const QString &AExtension) const;
    QIcon ProgramIcon(const TInnoScriptFile &AFile) const;

    // The icon cache, keyed by extension, and by host file name for programs.
    mutable QHash<QString, QIcon> FIconIndexes;
    mutable QHash<QString, QString> FFileTypes;
};

} // namespace Kestrin
