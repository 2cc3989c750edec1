#include "mainwindow/TEditorLoad.h"

#include "mainwindow/TEditorLineSync.h"

#include <Qsci/qsciscintillabase.h>
#include <scintilla/ILoader.h>

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>

namespace Kestrin {

namespace {

using Sci = QsciScintillaBase;

// What Scintilla keeps in the document rather than in the editor, as query and setting. The
// tab width goes before the indentation, which follows it when zero; read-only goes last.
constexpr std::array<std::pair<unsigned, unsigned>, 10> NumberSettings{{
    {Sci::SCI_GETCODEPAGE, Sci::SCI_SETCODEPAGE},
    {Sci::SCI_GETLINEENDTYPESALLOWED, Sci::SCI_SETLINEENDTYPESALLOWED},
    {Sci::SCI_GETEOLMODE, Sci::SCI_SETEOLMODE},
    {Sci::SCI_GETTABWIDTH, Sci::SCI_SETTABWIDTH},
    {Sci::SCI_GETINDENT, Sci::SCI_SETINDENT},
    {Sci::SCI_GETUSETABS, Sci::SCI_SETUSETABS},
    {Sci::SCI_GETTABINDENTS, Sci::SCI_SETTABINDENTS},
    {Sci::SCI_GETBACKSPACEUNINDENTS, Sci::SCI_SETBACKSPACEUNINDENTS},
    {Sci::SCI_GETUNDOCOLLECTION, Sci::SCI_SETUNDOCOLLECTION},
    {Sci::SCI_GETREADONLY, Sci::SCI_SETREADONLY},
}};

// The character classes, in the order that rebuilds them: setting the word characters resets
// the others first.
constexpr std::array<std::pair<unsigned, unsigned>, 3> ClassSettings{{
    {Sci::SCI_GETWORDCHARS, Sci::SCI_SETWORDCHARS},
    {Sci::SCI_GETWHITESPACECHARS, Sci::SCI_SETWHITESPACECHARS},
    {Sci::SCI_GETPUNCTUATIONCHARS, Sci::SCI_SETPUNCTUATIONCHARS},
}};

struct TDocumentSettings
{
    std::array<long, NumberSettings.size()> Numbers{};
    std::array<QByteArray, ClassSettings.size()> Classes;
};

TDocumentSettings ReadSettings(const QsciScintillaBase &AEditor)
{
    TDocumentSettings settings;
    for (std::size_t i = 0; i < NumberSettings.size(); ++i)
        settings.Numbers[i] = AEditor.SendScintilla(NumberSettings[i].first);
    for (std::size_t i = 0; i < ClassSettings.size(); ++i) {
        QByteArray chars(256, '\0');
        const long count = AEditor.SendScintilla(ClassSettings[i].first, 0UL, chars.data());
        chars.truncate(count);
        // The settings take a C string: a NUL would end the list early, and it is no
        // character a script holds.
        chars.replace('\0', QByteArray());
        settings.Classes[i] = chars;
    }
    return settings;
}

void WriteSettings(QsciScintillaBase &AEditor, const TDocumentSettings &ASettings)
{
    for (std::size_t i = 0; i < ClassSettings.size(); ++i)
        AEditor.SendScintilla(ClassSettings[i].second, 0UL, ASettings.Classes[i].constData());
    for (std::size_t i = 0; i < NumberSettings.size(); ++i)
        AEditor.SendScintilla(NumberSettings[i].second,
                              static_cast<unsigned long>(ASettings.Numbers[i]));
}

} // namespace

TEditorLoad::TEditorLoad(QsciScintillaBase &AEditor, qsizetype AReserve, qsizetype APieceBytes)
    // Room past the text, as a filled editor has: with none, the first key typed would move
    // the whole text into a new buffer of fresh pages, slower for every later edit.
    : FLoader(reinterpret_cast<ILoader *>(static_cast<quintptr>(AEditor.SendScintilla(
          Sci::SCI_CREATELOADER,
          static_cast<unsigned long>(std::max<qsizetype>(AReserve + 4096, 0)))))),
      FPieceBytes(std::max<qsizetype>(APieceBytes, 1))
{
}

TEditorLoad::~TEditorLoad()
{
    if (FLoader)
        FLoader->Release();
}

void TEditorLoad::Prepare(const TLineList &ALines, const QByteArray &AUtf8CrLf)
{
    FText = TEditorLineSync::LinesAsEditorBytes(ALines, AUtf8CrLf);
    // As far as the editor's own text setting takes it.
    FLength = qsizetype(std::strlen(FText.constData()));
    FDone = 0;
    FPrepared = true;
}

bool TEditorLoad::FillPiece()
{
    if (!FLoader || !FPrepared || FFailed || FDone >= FLength)
        return false;
    const char *text = FText.constData();
    qsizetype end = std::min(FDone + FPieceBytes, FLength);
    if (end < FLength) {
        const void *lineFeed = std::memchr(text + end, '\n', std::size_t(FLength - end));
        end = lineFeed ? static_cast<const char *>(lineFeed) - text + 1 : FLength;
    }
    FFailed = FLoader->AddData(text + FDone, Sci_Position(end - FDone)) != Sci::SC_STATUS_OK;
    FDone = end;
    return !FFailed && FDone < FLength;
}

bool TEditorLoad::Attach(QsciScintillaBase &AEditor)
{
    if (!FLoader || !FPrepared || FFailed || FDone < FLength)
        return false;
    const TDocumentSettings settings = ReadSettings(AEditor);
    // The editor takes a reference of its own and lets go of the document it had. Its
    // QScintilla wrapper still names that one, which only matters to setDocument, and the
    // script editor never shares its document.
    AEditor.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, FLoader->ConvertToDocument());
    FLoader->Release();
    FLoader = nullptr;
    FText = QByteArray();
    WriteSettings(AEditor, settings);
    AEditor.SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    return true;
}

} // namespace Kestrin
