/*
 * Tests the icon-entry editor dialog against an [Icons] section fixture, along with its hot-key
 * text conversion and the icon loading it relies on. initTestCase writes three sample files into a
 * temporary directory: a generated program with three icons, an icon file taken from that program,
 * and a file that is not a program. init reloads the fixture before each test and clears the
 * recorded messages. Each test opens the dialog on chosen entries, changes fields, then presses OK
 * or Cancel and compares the document's lines. The expected lines come from ExpectedLines.
 */
#include "editors/TfrmIconDetails.h"

#include "editors/EditorTestSupport.h"
#include "platform/PeIcon.h"
#include "platform/PeTestImage.h"
#include "widgets/FileIcons.h"
#include "widgets/TQvLookupCombo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Kestrin;
using namespace KestrinTest;
using namespace Qt::Literals::StringLiterals;

namespace {

// A PE32 image whose resources hold one icon group per image of ADibs, group n (id n + 1)
// holding icon n + 1 alone.
QByteArray PeWithIcons(const QList<QByteArray> &ADibs)
{
    // The PE header sits at 0x80. Its COFF header, optional header and one 40-byte section header
    // end at 0x1C8, inside the 0x200 bytes of headers that come before the resource section.
    constexpr quint32 peOffset = 0x80;
    constexpr quint32 rawOffset = 0x200;
    constexpr quint32 rva = 0x1000;
    // High bit of a resource directory entry's offset, marking it as pointing to a subdirectory
    // rather than to a data entry.
    constexpr quint32 subdirectory = 0x80000000u;
    const auto n = quint32(ADibs.size());
    // A resource directory is a 16-byte header followed by 8 bytes per entry. For example, 2
    // entries take 32 bytes.
    const auto directorySize = [](quint32 AEntries) { return 16 + 8 * AEntries; };
    // Root, the icon names, the group names, 2n language directories, 2n data entries.
    const quint32 iconNames = directorySize(2);
    // Offsets inside the section: directories first, data entries after them. With three images,
    // iconNames is 32, groupNames is 72, languages is 112 and dataEntries is 112 + 6 * 24 = 256,
    // so rsrc starts at 352 bytes.
    const quint32 groupNames = iconNames + directorySize(n);
    const quint32 languages = groupNames + directorySize(n);
    const quint32 dataEntries = languages + 2 * n * directorySize(1);
    // The icon data and the group records are appended after this block. That is why each data
    // entry's RVA is taken from the current size of rsrc.
    QByteArray rsrc(dataEntries + 2 * n * 16, '\0');
    const auto put16 = [](QByteArray &ABytes, quint32 AAt, quint16 AValue) {
        qToLittleEndian(AValue, ABytes.data() + AAt);
    };
    const auto put32 = [](QByteArray &ABytes, quint32 AAt, quint32 AValue) {
        qToLittleEndian(AValue, ABytes.data() + AAt);
    };
    // Root directory: two ID entries, type 3 for the icons and type 14 for the icon groups, as the
    // standard resource types number them.
    put16(rsrc, 14, 2);
    put32(rsrc, 16, 3);
    put32(rsrc, 20, subdirectory | iconNames);
    put32(rsrc, 24, 14);
    put32(rsrc, 28, subdirectory | groupNames);
    QList<std::pair<quint32, quint32>> blobs; // where each resource's data goes, and its size
    for (quint32 kind = 0; kind < 2; ++kind) {
        const quint32 names = kind == 0 ? iconNames : groupNames;
        // Each type has n name entries with IDs 1..n. Each name has one language subdirectory
        // (1033), and that subdirectory points to its own 16-byte data entry. Icons use data-entry
        // slots 0..n-1 and groups use slots n..2n-1.
        put16(rsrc, names + 14, quint16(n));
        for (quint32 i = 0; i < n; ++i) {
            const quint32 language = languages + (kind * n + i) * directorySize(1);
            put32(rsrc, names + 16 + 8 * i, i + 1);
            put32(rsrc, names + 20 + 8 * i, subdirectory | language);
            put16(rsrc, language + 14, 1);
            put32(rsrc, language + 16, 1033);
            put32(rsrc, language + 20, dataEntries + (kind * n + i) * 16);
        }
    }
    for (quint32 i = 0; i < n; ++i) {
        // The section is mapped at rva, so a blob's RVA is rva plus its offset within rsrc.
        put32(rsrc, dataEntries + i * 16, rva + quint32(rsrc.size()));
        put32(rsrc, dataEntries + i * 16 + 4, quint32(ADibs[int(i)].size()));
        rsrc.append(ADibs[int(i)]);
    }
    for (quint32 i = 0; i < n; ++i) {
        // A group record is a 6-byte header (reserved, type 1, count 1) followed by one 14-byte
        // entry: 16x16, 1 plane, 32 bits per pixel, the image's byte size, and the ID of icon i +
        // 1.
        QByteArray group(20, '\0');
        put16(group, 2, 1);
        put16(group, 4, 1);
        group[6] = 16;
        group[7] = 16;
        put16(group, 10, 1);
        put16(group, 12, 32);
        put32(group, 14, quint32(ADibs[int(i)].size()));
        put16(group, 18, quint16(i + 1));
        put32(rsrc, dataEntries + (n + i) * 16, rva + quint32(rsrc.size()));
        put32(rsrc, dataEntries + (n + i) * 16 + 4, 20);
        rsrc.append(group);
    }
    // Rounds the section up to the 0x200 file alignment. For example, 700 bytes become 1024.
    const quint32 rawSize = (quint32(rsrc.size()) + 0x1FF) & ~0x1FFu;
    rsrc.resize(rawSize, '\0');

    QByteArray image(rawOffset, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    // Offset 60 of the DOS header holds the file offset of the PE signature.
    put32(image, 60, peOffset);
    image.replace(peOffset, 4, QByteArray("PE\0\0", 4));
    const quint32 coff = peOffset + 4;
    // COFF header: i386 machine, one section, a 224-byte optional header, and the executable and
    // 32-bit-machine flags.
    put16(image, coff, 0x14C);
    put16(image, coff + 2, 1);
    put16(image, coff + 16, 224);
    put16(image, coff + 18, 0x0102);
    const quint32 opt = coff + 20;
    // PE32 optional header: section alignment 0x1000, file alignment 0x200, image size ending
    // after the resource section, 0x200 header bytes, GUI subsystem and 16 data directories.
    put16(image, opt, 0x10B);
    put32(image, opt + 32, 0x1000);
    put32(image, opt + 36, 0x200);
    put32(image, opt + 56, rva + rawSize);
    put32(image, opt + 60, rawOffset);
    put16(image, opt + 68, 2);
    put32(image, opt + 92, 16);
    // Data directory 2 is the resource table. It covers the whole padded section.
    put32(image, opt + 96 + 2 * 8, rva);
    put32(image, opt + 96 + 2 * 8 + 4, quint32(rsrc.size()));
    const quint32 section = opt + 224;
    // The single section header: its virtual and raw sizes both equal rawSize, its raw data
    // directly follows the headers, and its flags mark it as initialized, readable data.
    image.replace(section, 5, QByteArray(".rsrc"));
    put32(image, section + 8, rawSize);
    put32(image, section + 12, rva);
    put32(image, section + 16, rawSize);
    put32(image, section + 20, rawOffset);
    put32(image, section + 36, 0x40000040);
    return image + rsrc;
}

// The [Files] destinations, in order: {app}\three.exe (three icons), {app}\one.ico,
// {app}\broken.exe (not a program), {app}\run.exe (missing source), {app}\bin\x.exe (source
// holding a define).
const QString FixtureText = uR"([Tasks]
Name: desktop; Description: Icon

[Files]
Source: %1/three.exe; DestDir: {app}
Source: %1/one.ico; DestDir: {app}
Source: %1/broken.exe; DestDir: {app}
Source: missing.exe; DestDir: {app}; DestName: run.exe
Source: {#Src}\x.exe; DestDir: {app}\bin

[Icons]
Name: {group}\App; Filename: {app}\three.exe; IconFilename: {sys}\shell32.dll; IconIndex: 5; HotKey: Ctrl+Alt+K; Flags: runminimized
Name: {group}\Help; Filename: {app}\run.exe; Comment: Help; HotKey: ctrl+alt+k
Name: {commondesktop}\App; Filename: {app}\three.exe; Parameters: /x; Flags: RunMinimized closeonexit; Tasks: desktop
Name: {group}\Odd; Filename: {app}\odd.exe; IconIndex: x; HotKey: Ctrl+Frobnicate
)"_s;

// The first [Icons] line of the fixture exactly as written.
const QString Entry0 =
    u"Name: {group}\\App; Filename: {app}\\three.exe; IconFilename: {sys}\\shell32.dll; IconIndex: 5; HotKey: Ctrl+Alt+K; Flags: runminimized"_s;

using TChange = std::function<void(TfrmIconDetails &)>;

// Chooses a destination from the Filename list, as a click in its drop-down does.
void ChooseFilename(TfrmIconDetails &AEditor, int AIndex)
{
    // setCurrentIndex alone does not emit activated, which Qt sends only for user picks. It is
    // emitted here so the dialog reacts as it would to a click.
    AEditor.FilenameField()->setCurrentIndex(AIndex);
    emit AEditor.FilenameField()->activated(AIndex);
}

// Collects the visible item texts of a combo box in list order, for comparison with the expected
// lists.
QStringList ItemTexts(const QComboBox *ACombo)
{
    QStringList texts;
    for (int i = 0; i < ACombo->count(); ++i)
        texts.append(ACombo->itemText(i));
    return texts;
}

} // namespace

class TfrmIconDetailsTest : public QObject
{
    Q_OBJECT

private:
    // FMain and FDialogs are registered globally in initTestCase. FDialogs.Messages records every
    // message the dialog shows, which lets tests assert that no message or exactly one was shown.
    TTestMain FMain;
    TRecordingDialogs FDialogs;
    // Holds three.exe, one.ico and broken.exe for the whole run. Its path replaces %1 in the
    // fixture.
    QTemporaryDir FDir;
    QString FFixture;

    TInnoScript &Script() { return FMain.Script(); }

    // Returns the refreshed [Icons] entries at the given indexes, in the order given.
    QList<TInnoSectionListItem *> Entries(std::initializer_list<int> AIndexes)
    {
        Script().Icons().Refresh();
        QList<TInnoSectionListItem *> list;
        for (int index : AIndexes)
            list.append(Script().Icons().ItemAt(index));
        // Linking the lines to the refreshed entries is no edit of the document.
        Script().SetChanged(false);
        return list;
    }

    // The fixture's lines with the given [Icons] entries replaced by the given texts. An empty
    // list means the document must be unchanged.
    QStringList Expected(const QList<std::pair<int, QString>> &AChanges) const
    {
        return ExpectedLines(FFixture, u"[Icons]"_s, AChanges);
    }

    // A failed open aborts only this helper, because QVERIFY returns from the function it is in.
    void Write(const QString &AName, const QByteArray &ABytes)
    {
        QFile file(FDir.filePath(AName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetMainRequests(&FMain);
        SetUserDialogs(&FDialogs);
        QVERIFY(FDir.isValid());
        // A generated program holding three one-colour 16x16 icons. It is the only destination
        // whose source yields several icons.
        Write(u"three.exe"_s,
              PeWithIcons({IconDib16(0xFFFF0000), IconDib16(0xFF00FF00), IconDib16(0xFF0000FF)}));
        QByteArray ico;
        // one.ico holds what ReadPeIcon extracts from three.exe, so the icon-file case lists
        // exactly one icon.
        QVERIFY(ReadPeIcon(FDir.filePath(u"three.exe"_s), ico));
        QVERIFY(!ico.isEmpty());
        Write(u"one.ico"_s, ico);
        // Starts with the DOS magic but has no PE header, so loading icons from it fails.
        Write(u"broken.exe"_s, QByteArray("MZ but nothing of a program follows"));
        FFixture = FixtureText.arg(FDir.path());
    }

    void cleanupTestCase()
    {
        // Unregisters the members before the test object, and with it FMain and FDialogs, is
        // destroyed.
        SetUserDialogs(nullptr);
        SetMainRequests(nullptr);
    }

    void init()
    {
        // Each test starts from the untouched fixture and an unchanged document, so edits and
        // messages from one test do not carry over into the next.
        Script().New();
        Script().Script().SetText(FFixture);
        Script().SetChanged(false);
        FDialogs.Messages.clear();
    }

    // The icon file is not among the destinations and the icon list stays empty: the icon
    // file and index are kept as they are.
    void oneEntryOpenedAndConfirmedKeepsItsLine()
    {
        QList<TInnoSectionListItem *> list = Entries({0});
        TfrmIconDetails editor(list);
        editor.show();
        // Checks the window, header and tab captions as the dialog shows them.
        QCOMPARE(editor.windowTitle(), u"图标"_s);
        QCOMPARE(editor.MainTitle()->text(), u"图标详情"_s);
        QCOMPARE(editor.PageControl()->tabText(0), u"详情"_s);
        QCOMPARE(editor.NameField()->text(), u"{group}\\App"_s);
        QCOMPARE(editor.FilenameField()->currentText(), u"{app}\\three.exe"_s);
        QCOMPARE(editor.IconFilenameField()->Text(), u"{sys}\\shell32.dll"_s);
        // Opening does not fill the icon list. Only a Filename choice does, so the entry's
        // IconIndex of 5 is not tied to any listed icon.
        QCOMPARE(editor.IconList()->count(), 0);
        QCOMPARE(editor.HotKeyField()->keySequence(), QKeySequence(u"Ctrl+Alt+K"_s));
        QCOMPARE(editor.Box(u"cbRunMinimized"_s)->checkState(), Qt::Checked);
        const QStringList destinations{u"{app}\\three.exe"_s, u"{app}\\one.ico"_s,
                                       u"{app}\\broken.exe"_s, u"{app}\\run.exe"_s,
                                       u"{app}\\bin\\x.exe"_s};
        QCOMPARE(ItemTexts(editor.FilenameField()), destinations);
        // Both the Filename list and the icon file's list come from the [Files] destinations, in
        // section order.
        QCOMPARE(editor.IconFilenameField()->Items(), destinations);
        editor.OkButton()->click();
        QCOMPARE(FDialogs.Messages, QStringList());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // Confirming without edits leaves the line exactly as written, not rewritten in the
        // dialog's own form, and does not mark the document changed.
        QCOMPARE(Lines(Script()), Expected({}));
        QVERIFY(!Script().Changed());
    }

    // Entries 0 and 2: Name, Parameters and hot key differ, Filename is shared, RunMinimized
    // is on both and CloseOnExit on one.
    void severalEntries_data()
    {
        // Each row supplies a change to make on the opened dialog and the lines expected after OK.
        // Rewritten lines end in "; ".
        QTest::addColumn<TChange>("change");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing") << TChange([](TfrmIconDetails &) {}) << Expected({});
        // The new name replaces both names. All other keys keep their values and their order.
        QTest::newRow("name for both")
            << TChange(
                   [](TfrmIconDetails &AEditor) { AEditor.NameField()->setText(u"{group}\\X"_s); })
            << Expected(
                   {{0,
                     u"Name: {group}\\X; Filename: {app}\\three.exe; IconFilename: {sys}\\shell32.dll; IconIndex: 5; HotKey: Ctrl+Alt+K; Flags: runminimized; "_s},
                    {2,
                     u"Name: {group}\\X; Filename: {app}\\three.exe; Parameters: /x; Flags: RunMinimized closeonexit; Tasks: desktop; "_s}});
        // From the mixed state, one click checks the box. Only entry 0 lacked the flag, so only
        // entry 0 is rewritten, and the flag is appended after the ones already there.
        QTest::newRow("mixed flag checked")
            << TChange([](TfrmIconDetails &AEditor) { AEditor.Box(u"cbCloseOnExit"_s)->click(); })
            << Expected(
                   {{0,
                     u"Name: {group}\\App; Filename: {app}\\three.exe; IconFilename: {sys}\\shell32.dll; IconIndex: 5; HotKey: Ctrl+Alt+K; Flags: runminimized CloseOnExit; "_s}});
        QTest::newRow("mixed flag cycled back to mixed") << TChange([](TfrmIconDetails &AEditor) {
            // The tristate box goes from partially checked to checked, then unchecked, then
            // partially checked again. A mixed state left as it is changes neither entry.
            for (int i = 0; i < 3; ++i)
                AEditor.Box(u"cbCloseOnExit"_s)->click();
            QCOMPARE(AEditor.Box(u"cbCloseOnExit"_s)->checkState(), Qt::PartiallyChecked);
        }) << Expected({});
        // Unchecking removes the flag from both entries. Entry 0 then has no flags left, so its
        // Flags key is dropped.
        QTest::newRow("shared flag unchecked")
            << TChange([](TfrmIconDetails &AEditor) { AEditor.Box(u"cbRunMinimized"_s)->click(); })
            << Expected(
                   {{0,
                     u"Name: {group}\\App; Filename: {app}\\three.exe; IconFilename: {sys}\\shell32.dll; IconIndex: 5; HotKey: Ctrl+Alt+K; "_s},
                    {2,
                     u"Name: {commondesktop}\\App; Filename: {app}\\three.exe; Parameters: /x; Flags: closeonexit; Tasks: desktop; "_s}});
        QTest::newRow("hot key for both")
            << TChange([](TfrmIconDetails &AEditor) {
                   // Entry 2 had no HotKey, so the key is appended at the end of its line, after
                   // Tasks.
                   AEditor.HotKeyField()->setKeySequence(
                       QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F5));
               })
            << Expected(
                   {{0,
                     u"Name: {group}\\App; Filename: {app}\\three.exe; IconFilename: {sys}\\shell32.dll; IconIndex: 5; HotKey: Shift+Ctrl+F5; Flags: runminimized; "_s},
                    {2,
                     u"Name: {commondesktop}\\App; Filename: {app}\\three.exe; Parameters: /x; Flags: RunMinimized closeonexit; Tasks: desktop; HotKey: Shift+Ctrl+F5; "_s}});
        QTest::newRow("differing field emptied keeps each")
            << TChange([](TfrmIconDetails &AEditor) {
                   // A differing field shows empty. Typing into it and emptying it again leaves it
                   // empty, and an empty differing field keeps each entry's own value rather than
                   // clearing both.
                   AEditor.ParametersField()->setText(u"y"_s);
                   AEditor.ParametersField()->clear();
               })
            << Expected({});
    }

    void severalEntries()
    {
        QFETCH(TChange, change);
        QFETCH(QStringList, expected);
        QList<TInnoSectionListItem *> list = Entries({0, 2});
        TfrmIconDetails editor(list);
        editor.show();
        // Values that differ between the entries show empty. Shared ones, such as Filename and the
        // RunMinimized flag, show normally. A flag set on only one entry shows as partially
        // checked.
        QCOMPARE(editor.NameField()->text(), QString());
        QCOMPARE(editor.FilenameField()->currentText(), u"{app}\\three.exe"_s);
        QCOMPARE(editor.HotKeyField()->keySequence(), QKeySequence());
        QCOMPARE(editor.Box(u"cbRunMinimized"_s)->checkState(), Qt::Checked);
        QCOMPARE(editor.Box(u"cbCloseOnExit"_s)->checkState(), Qt::PartiallyChecked);
        change(editor);
        editor.OkButton()->click();
        QCOMPARE(FDialogs.Messages, QStringList());
        QCOMPARE(Lines(Script()), expected);
    }

    // Choosing a destination lists the icons of its source; a source that cannot be read
    // gives no icons and the entry keeps its index.
    void iconsOfTheChosenTarget_data()
    {
        // destination is the index in the Filename list, items are the expected icon captions, and
        // choose is the icon to pick (-1 keeps the first).
        QTest::addColumn<int>("destination");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("choose");
        QTest::addColumn<QString>("line");
        QTest::newRow("program with three icons")
            << 0 << QStringList{u"Icon: 0"_s, u"Icon: 1"_s, u"Icon: 2"_s} << 2
            << u"Name: {group}\\App; Filename: {app}\\three.exe; IconFilename: {sys}\\shell32.dll; IconIndex: 2; HotKey: Ctrl+Alt+K; Flags: runminimized; "_s;
        // The icon file lists one icon. Keeping the first one writes IconIndex 0.
        QTest::newRow("icon file")
            << 1 << QStringList{u"Icon: 0"_s} << -1
            << u"Name: {group}\\App; Filename: {app}\\one.ico; IconFilename: {sys}\\shell32.dll; IconIndex: 0; HotKey: Ctrl+Alt+K; Flags: runminimized; "_s;
        // Sources that cannot be read give an empty list. In these cases the saved IconIndex stays
        // 5: the unreadable file, a source that does not exist, and a source path holding a {#...}
        // define.
        QTest::newRow("not a program")
            << 2 << QStringList() << -1
            << u"Name: {group}\\App; Filename: {app}\\broken.exe; IconFilename: {sys}\\shell32.dll; IconIndex: 5; HotKey: Ctrl+Alt+K; Flags: runminimized; "_s;
        QTest::newRow("missing source")
            << 3 << QStringList() << -1
            << u"Name: {group}\\App; Filename: {app}\\run.exe; IconFilename: {sys}\\shell32.dll; IconIndex: 5; HotKey: Ctrl+Alt+K; Flags: runminimized; "_s;
        QTest::newRow("source with a define")
            << 4 << QStringList() << -1
            << u"Name: {group}\\App; Filename: {app}\\bin\\x.exe; IconFilename: {sys}\\shell32.dll; IconIndex: 5; HotKey: Ctrl+Alt+K; Flags: runminimized; "_s;
    }

    void iconsOfTheChosenTarget()
    {
        QFETCH(int, destination);
        QFETCH(QStringList, items);
        QFETCH(int, choose);
        QFETCH(QString, line);
        QList<TInnoSectionListItem *> list = Entries({0});
        TfrmIconDetails editor(list);
        editor.show();
        ChooseFilename(editor, destination);
        QCOMPARE(ItemTexts(editor.IconList()), items);
        // A non-empty list selects its first icon. An empty one selects nothing.
        QCOMPARE(editor.IconList()->currentIndex(), items.isEmpty() ? -1 : 0);
        for (int i = 0; i < editor.IconList()->count(); ++i)
            QVERIFY(!editor.IconList()->itemIcon(i).isNull());
        if (choose >= 0)
            editor.IconList()->setCurrentIndex(choose);
        editor.OkButton()->click();
        QCOMPARE(Lines(Script()), Expected({{0, line}}));
    }

    // Every cut of a damaged download lists at most the icons of the whole file, and never
    // reads past its end.
    void damagedProgramsGiveFewerIcons()
    {
        QFile file(FDir.filePath(u"three.exe"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        QCOMPARE(LoadIconsFromFile(file.fileName()).size(), 3);
        const QString cut = FDir.filePath(u"cut.exe"_s);
        // Writes every 5-byte prefix of the program, from empty up to one step short of the whole
        // file. Each cut must load without failing and give no more than the three icons of the
        // whole file. The size is reported on failure.
        for (qsizetype size = 0; size < whole.size(); size += 5) {
            Write(u"cut.exe"_s, whole.first(size));
            QVERIFY2(LoadIconsFromFile(cut).size() <= 3, qPrintable(QString::number(size)));
        }
        // A directory is no icon source and gives no icons.
        QVERIFY(LoadIconsFromFile(FDir.path()).isEmpty());
    }

    // The icon list follows the Filename choice only: typing a name empties it, a change of
    // the icon file leaves the user's pick alone.
    void iconListFollowsTheFilenameChoice()
    {
        QList<TInnoSectionListItem *> list = Entries({1});
        TfrmIconDetails editor(list);
        editor.show();
        // Entry 1 has no icon file or index, so the saved line shows which of these the dialog
        // writes.
        ChooseFilename(editor, 0);
        editor.IconList()->setCurrentIndex(1);
        editor.IconFilenameField()->SetText(u"{app}\\other.dll"_s);
        ChooseFilename(editor, 0);
        // Choosing the same destination again keeps the user's icon pick. Changing the icon file
        // did not reset the pick either.
        QCOMPARE(editor.IconList()->currentIndex(), 1);
        // Typing appends to the chosen text, giving "three.exex". A typed name empties the icon
        // list, so no IconIndex is written.
        QTest::keyClick(editor.FilenameField()->lineEdit(), Qt::Key_X);
        QCOMPARE(editor.IconList()->count(), 0);
        editor.OkButton()->click();
        QCOMPARE(
            Lines(Script()),
            Expected(
                {{1,
                  u"Name: {group}\\Help; Filename: {app}\\three.exex; Comment: Help; HotKey: ctrl+alt+k; IconFilename: {app}\\other.dll; "_s}}));
    }

    void hotKeyTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("written");
        // Each row gives a text, the key sequence parsed from it, and the text written back from
        // that sequence. Parsing ignores case and modifier order. Writing always puts the
        // modifiers in Shift, Ctrl, Alt order and uses names such as PgDn and Del.
        QTest::newRow("as written")
            << u"Ctrl+Alt+K"_s << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K) << u"Ctrl+Alt+K"_s;
        QTest::newRow("lower case")
            << u"ctrl+alt+k"_s << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K) << u"Ctrl+Alt+K"_s;
        QTest::newRow("modifiers in any order")
            << u"Alt+Shift+Del"_s << QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Delete)
            << u"Shift+Alt+Del"_s;
        QTest::newRow("page down")
            << u"Ctrl+PgDn"_s << QKeySequence(Qt::CTRL | Qt::Key_PageDown) << u"Ctrl+PgDn"_s;
        QTest::newRow("Qt's name read too")
            << u"ctrl+pgdown"_s << QKeySequence(Qt::CTRL | Qt::Key_PageDown) << u"Ctrl+PgDn"_s;
        QTest::newRow("function key alone") << u"F12"_s << QKeySequence(Qt::Key_F12) << u"F12"_s;
        QTest::newRow("digit") << u"Shift+Ctrl+1"_s
                               << QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_1)
                               << u"Shift+Ctrl+1"_s;
        // Texts that yield an empty sequence and an empty text: a missing key, an unknown key
        // name, more than one chord, a Meta modifier, and empty input.
        QTest::newRow("no key") << u"Ctrl+"_s << QKeySequence() << QString();
        QTest::newRow("unknown key") << u"Ctrl+Frobnicate"_s << QKeySequence() << QString();
        QTest::newRow("two keys") << u"Ctrl+K,Ctrl+X"_s << QKeySequence() << QString();
        QTest::newRow("other modifier") << u"Meta+K"_s << QKeySequence() << QString();
        QTest::newRow("empty") << QString() << QKeySequence() << QString();
    }

    void hotKeyTexts()
    {
        QFETCH(QString, text);
        QFETCH(QKeySequence, key);
        QFETCH(QString, written);
        QCOMPARE(TfrmIconDetails::TextToHotKey(text), key);
        QCOMPARE(TfrmIconDetails::HotKeyToText(key), written);
    }

    // A hot key the user leaves alone stays as written, also one that did not load.
    void hotKeyField_data()
    {
        // entry is the [Icons] entry to open, shown is what the field displays, set is a new
        // sequence to enter (empty means leave the field alone), and saved is the stored HotKey.
        QTest::addColumn<int>("entry");
        QTest::addColumn<QKeySequence>("shown");
        QTest::addColumn<std::optional<QKeySequence>>("set");
        QTest::addColumn<QString>("saved");
        QTest::newRow("lower case kept") << 1 << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K)
                                         << std::optional<QKeySequence>() << u"ctrl+alt+k"_s;
        QTest::newRow("lower case replaced")
            << 1 << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K)
            << std::optional<QKeySequence>(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_K))
            << u"Shift+Ctrl+Alt+K"_s;
        // Entry 3's hot key cannot be parsed, so the field shows it empty. Leaving the field alone
        // still keeps the original text.
        QTest::newRow("unreadable kept")
            << 3 << QKeySequence() << std::optional<QKeySequence>() << u"Ctrl+Frobnicate"_s;
        QTest::newRow("unreadable replaced")
            << 3 << QKeySequence()
            << std::optional<QKeySequence>(QKeySequence(Qt::ALT | Qt::Key_F2)) << u"Alt+F2"_s;
        // Clearing the field saves the HotKey as empty.
        QTest::newRow("cleared") << 0 << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K)
                                 << std::optional<QKeySequence>(QKeySequence()) << QString();
    }

    void hotKeyField()
    {
        QFETCH(int, entry);
        QFETCH(QKeySequence, shown);
        QFETCH(std::optional<QKeySequence>, set);
        QFETCH(QString, saved);
        QList<TInnoSectionListItem *> list = Entries({entry});
        TfrmIconDetails editor(list);
        editor.show();
        QCOMPARE(editor.HotKeyField()->keySequence(), shown);
        if (set)
            editor.HotKeyField()->setKeySequence(*set);
        editor.OkButton()->click();
        QCOMPARE(list[0]->GetValue(u"HotKey"), saved);
    }

    void validation()
    {
        // An empty list opens the dialog to add an entry. The dialog appends the new entry to the
        // list, and the test takes ownership of it.
        QList<TInnoSectionListItem *> list;
        TfrmIconDetails editor(list);
        std::unique_ptr<TInnoSectionListItem> entry(list[0]);
        editor.show();
        // A new entry starts with a Name of "{group}\". A Filename of spaces only counts as
        // missing: OK shows a message and keeps the dialog open.
        QCOMPARE(editor.NameField()->text(), u"{group}\\"_s);
        editor.NameField()->clear();
        editor.FilenameField()->setEditText(u"  "_s);
        editor.OkButton()->click();
        QCOMPARE(FDialogs.Messages, QStringList{u"Please enter a \"Filename\" value"_s});
        QVERIFY(editor.isVisible());
        // Several entries whose Filename differs keep their own; a shared one emptied is missing.
        QList<TInnoSectionListItem *> differing = Entries({0, 1});
        TfrmIconDetails first(differing);
        first.show();
        QCOMPARE(first.FilenameField()->currentText(), QString());
        first.OkButton()->click();
        QCOMPARE(first.result(), int(QDialog::Accepted));
        // Entries 0 and 2 share a Filename. Emptying it raises the second message and keeps the
        // dialog open. None of the three dialogs changes the document.
        QList<TInnoSectionListItem *> shared = Entries({0, 2});
        TfrmIconDetails second(shared);
        second.show();
        second.FilenameField()->setEditText(QString());
        second.OkButton()->click();
        QCOMPARE(FDialogs.Messages.size(), 2);
        QVERIFY(second.isVisible());
        QCOMPARE(Lines(Script()), Expected({}));
    }

    void addingWritesTheTableOrderThenTheFramework()
    {
        QList<TInnoSectionListItem *> list;
        // EditIconEntries shows the dialog modally. The zero timer runs once its event loop is
        // running, finds the dialog as the active modal widget, and fills it in.
        QTimer::singleShot(0, this, [] {
            auto *editor = qobject_cast<TfrmIconDetails *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            editor->TaskBoxes()[0]->click();
            editor->Box(u"cbExcludeFromShowInNewInstall"_s)->click();
            editor->Box(u"cbRunMaximized"_s)->click();
            editor->HotKeyField()->setKeySequence(QKeySequence(Qt::CTRL | Qt::Key_K));
            editor->CommentField()->setText(u"Start it"_s);
            ChooseFilename(*editor, 0);
            // Picks the second of three.exe's icons, which is saved as IconIndex 1.
            editor->IconList()->setCurrentIndex(1);
            editor->WorkingDirField()->SetText(u"{app}"_s);
            editor->NameField()->setText(u"{group}\\App"_s);
            editor->OkButton()->click();
        });
        // After OK the call returns 1 and appends exactly one new entry to the list. The
        // document's lines are not touched.
        QCOMPARE(EditIconEntries(list), 1);
        QCOMPARE(list.size(), 1);
        std::unique_ptr<TInnoSectionListItem> entry(list[0]);
        // Keys are written in a fixed order whatever order the fields were filled in, flags too:
        // RunMaximized comes before ExcludeFromShowInNewInstall although it was clicked after it.
        // A comment containing a space is quoted.
        QCOMPARE(
            entry->AsText(),
            u"Name: {group}\\App; Filename: {app}\\three.exe; WorkingDir: {app}; IconIndex: 1; Comment: \"Start it\"; HotKey: Ctrl+K; Flags: RunMaximized ExcludeFromShowInNewInstall; Tasks: desktop; "_s);
        QCOMPARE(Lines(Script()), Expected({}));
        QVERIFY(!Script().Changed());
    }

    void cancelChangesNothing()
    {
        // All four entries are opened together, including entry 3 with its unreadable IconIndex
        // and HotKey.
        QList<TInnoSectionListItem *> list = Entries({0, 1, 2, 3});
        QTimer::singleShot(0, this, [] {
            auto *editor = qobject_cast<TfrmIconDetails *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            ChooseFilename(*editor, 0);
            editor->IconList()->setCurrentIndex(2);
            editor->HotKeyField()->setKeySequence(QKeySequence(Qt::ALT | Qt::Key_Z));
            editor->Box(u"cbFolderShortcut"_s)->click();
            editor->CancelButton()->click();
        });
        // Cancel makes the call return 2. None of the edits made in the dialog reach any entry or
        // the document.
        QCOMPARE(EditIconEntries(list), 2);
        QCOMPARE(Lines(Script()), Expected({}));
        QVERIFY(!Script().Changed());
    }

    // Opening the icon file's list reads the [Files] section as it stands, leaving the
    // document unmodified.
    void iconFileListRereadsTheDestinations()
    {
        QList<TInnoSectionListItem *> list = Entries({0});
        TfrmIconDetails editor(list);
        editor.show();
        const qsizetype files = Script().Script().ToStringList().indexOf(u"[Files]"_s);
        // A destination is added at the top of [Files] after the dialog opened. The changed flag
        // is cleared so that only DropDown's effect on it is measured.
        Script().Script().Insert(files + 1, u"Source: new.exe; DestDir: {sys}"_s);
        Script().SetChanged(false);
        // Dropping the list down reads the destinations again, so the new one comes first. The
        // menu is hidden so no popup stays open, and the typed icon file is kept.
        editor.IconFilenameField()->DropDown();
        editor.IconFilenameField()->Menu()->hide();
        QCOMPARE(editor.IconFilenameField()->Items().constFirst(), u"{sys}\\new.exe"_s);
        QCOMPARE(editor.IconFilenameField()->Text(), u"{sys}\\shell32.dll"_s);
        QVERIFY(!Script().Changed());
    }
};

// Static object that ties this test class to TRegisterEditorTest when the program starts.
static const TRegisterEditorTest<TfrmIconDetailsTest> RegisterIconDetailsTest;

#include "TfrmIconDetailsTest.moc"
