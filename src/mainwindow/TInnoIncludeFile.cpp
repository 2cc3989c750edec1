/*
 * Keeps each include file as a Scintilla editor and a TLineList that mirror each other. Loading
 * fills the list and then the editor from it; after that, every text insertion or deletion in the
 * editor is replayed on the list, which is what Save encodes. The changed state follows
 * Scintilla's save point, and FLoading keeps both handlers silent while the editor is being
 * filled. The include list passes each file's change callback on to its own and saves changed
 * files in order.
 */
#include "mainwindow/TInnoIncludeFile.h"

#include "mainwindow/TEditorLineSync.h"
#include "platform/CodePage.h"

#include <Qsci/qsciscintilla.h>

#include <QFileInfo>

namespace Kestrin {

TInnoIncludeFile::TInnoIncludeFile()
    : FSynEdit(std::make_unique<QsciScintilla>())
{
    // The editor always works in Windows line ends and UTF-8; the file's own encoding is kept
    // apart in FEncoding for saving.
    FSynEdit->setEolMode(QsciScintilla::EolWindows);
    FSynEdit->setUtf8(true);
    QObject::connect(FSynEdit.get(),
                     QOverload<int, int, const char *, int, int, int, int, int, int, int>::of(
                         &QsciScintillaBase::SCN_MODIFIED),
                     FSynEdit.get(),
                     [this](int APosition, int AModification, const char *, int, int ALinesAdded,
                            int, int, int, int, int) {
                         // Only insertions and deletions touch the lines; other modification
                         // notices, such as styling, are ignored.
                         if (FLoading || !(AModification & (QsciScintillaBase::SC_MOD_INSERTTEXT |
                                                            QsciScintillaBase::SC_MOD_DELETETEXT)))
                             return;
                         TEditorLineSync::ApplyEdit(*FSynEdit, FLines, APosition, ALinesAdded);
                     });
    // Changed means away from the saved text: undoing back to it is no change.
    QObject::connect(FSynEdit.get(), &QsciScintilla::modificationChanged, FSynEdit.get(),
                     [this](bool AModified) {
                         // Comparing with FChanged drops reports that would not change the flag,
                         // so OnChanged runs once per crossing of the save point.
                         if (FLoading || FChanged == AModified)
                             return;
                         FChanged = AModified;
                         if (OnChanged)
                             OnChanged();
                     });
}

TInnoIncludeFile::~TInnoIncludeFile() = default;

TResult TInnoIncludeFile::SetFilename(const QString &AFilename)
{
    TDecodedText text;
    // Nothing is touched until the read succeeds, which is why a failed Reload keeps the current
    // text and path.
    const TResult read = ReadTextFile(AFilename, TCodePage::System(), text);
    if (!read)
        return read;
    FFilename = AFilename;
    FEncoding = text.Encoding;
    FLines.Assign(std::move(text.Lines));
    // FLoading covers both the fill and the save point, so neither handler reacts; the save point
    // makes the loaded text the unchanged state.
    FLoading = true;
    TEditorLineSync::LoadEditor(*FSynEdit, FLines);
    FSynEdit->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
    FLoading = false;
    // Set directly, because the modificationChanged handler was skipped while FLoading was true.
    FChanged = false;
    // This time is the baseline for ModifiedExternally; only a later write to the file makes that
    // true.
    FModifiedDate = QFileInfo(AFilename).lastModified();
    return TResult::Ok();
}

TResult TInnoIncludeFile::Save()
{
    // The encoded text comes from FLines, not from the editor. On failure, the flag, the time and
    // the save point stay as they were.
    const TResult written = WriteFileAtomically(
        FFilename, EncodeForSaving(FLines.Text(), FEncoding, TCodePage::System()));
    if (!written)
        return written;
    FModifiedDate = QFileInfo(FFilename).lastModified();
    // Moving the save point makes the saved text the new unchanged state, so undoing past it
    // counts as a change again.
    FSynEdit->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
    FChanged = false;
    return TResult::Ok();
}

bool TInnoIncludeFile::ModifiedExternally() const
{
    const QFileInfo info(FFilename);
    // A file that no longer exists counts as unmodified, and only a strictly later time counts as
    // a change.
    return info.exists() && info.lastModified() > FModifiedDate;
}

TInnoIncludeFile *TInnoIncludeFileList::AddInclude(const QString &AFile, TResult *AError)
{
    // A path is found only when it is the same string as an open file's path.
    const int index = IndexOfInclude(AFile);
    if (index >= 0)
        return FItems[size_t(index)].get();
    auto file = std::make_unique<TInnoIncludeFile>();
    const TResult read = file->SetFilename(AFile);
    if (!read) {
        if (AError)
            *AError = read;
        return nullptr;
    }
    // The callback reads the list's OnChanged at each change, so a handler set on the list after
    // the file was opened still runs.
    file->OnChanged = [this] {
        if (OnChanged)
            OnChanged();
    };
    FItems.push_back(std::move(file));
    return FItems.back().get();
}

int TInnoIncludeFileList::IndexOfInclude(const QString &AFile) const
{
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i]->Filename() == AFile)
            return int(i);
    }
    return -1;
}

TResult TInnoIncludeFileList::SaveAll()
{
    // Files are saved in opening order. On the first failure the loop stops, so earlier files stay
    // saved and later ones are not written.
    for (const auto &file : FItems) {
        // An unchanged file is left as it is on disk.
        if (!file->Changed())
            continue;
        const TResult saved = file->Save();
        if (!saved)
            return saved;
    }
    return TResult::Ok();
}

void TInnoIncludeFileList::Delete(int AIndex)
{
    // AIndex must be a valid index; erasing destroys the file together with its editor.
    FItems.erase(FItems.begin() + AIndex);
}

} // namespace Kestrin
