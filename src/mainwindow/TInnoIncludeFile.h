#pragma once

#include "model/TLineList.h"
#include "platform/Result.h"
#include "platform/TextFile.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QsciScintilla;

namespace Kestrin {

// A file the script pulls in with #include, open in its own editor beside the script.
class TInnoIncludeFile
{
public:
    TInnoIncludeFile();
    ~TInnoIncludeFile();
    TInnoIncludeFile(const TInnoIncludeFile &) = delete;
    TInnoIncludeFile &operator=(const TInnoIncludeFile &) = delete;

    QsciScintilla *SynEdit() const { return FSynEdit.get(); }
    const QString &Filename() const { return FFilename; }
    bool Changed() const { return FChanged; }
    void SetChanged(bool AChanged) { FChanged = AChanged; }

    // Stores the path and loads the file's text into the editor. On failure the editor and
    // the path are left as they were.
    TResult SetFilename(const QString &AFilename);
    TResult Reload() { return SetFilename(FFilename); }
    // Written back in the encoding it was read in (a legacy code page only when every
    // character fits).
    TResult Save();
    // A later last-write time than when loaded or saved; false when the file is gone.
    bool ModifiedExternally() const;

    // Runs on every change of the editor's text after the change.
    std::function<void()> OnChanged;

private:
    std::unique_ptr<QsciScintilla> FSynEdit;
    // The file's lines, kept in step with the editor edit by edit: lines the editor cannot
    // hold exactly (bytes of no character in the code page) are written back unchanged unless
    // they were edited.
    TLineList FLines;
    QString FFilename;
    bool FChanged = false;
    QDateTime FModifiedDate;
    TTextEncoding FEncoding = TTextEncoding::Ansi;
    bool FLoading = false;
};

// The open include files in the order they were opened; element i belongs to editor tab i + 1.
class TInnoIncludeFileList
{
public:
    // The open file of exactly that path, or a newly opened one (null with AError set when it
    // cannot be read).
    TInnoIncludeFile *AddInclude(const QString &AFile, TResult *AError = nullptr);
    int IndexOfInclude(const QString &AFile) const;
    // Saves every file, changed or not; stops at the first failure.
    TResult SaveAll();
    int Count() const { return int(FItems.size()); }
    TInnoIncludeFile *operator[](int AIndex) const { return FItems[size_t(AIndex)].get(); }
    void Delete(int AIndex);
    void Clear() { FItems.clear(); }

    // Given to every file as it is opened.
    std::function<void()> OnChanged;

private:
    std::vector<std::unique_ptr<TInnoIncludeFile>> FItems;
};

} // namespace Kestrin
