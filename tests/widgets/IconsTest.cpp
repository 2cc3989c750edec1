/*
 * Checks the application's icon set: the embedded ":/icons" resource must hold exactly one SVG per
 * name in IconNames, and each name must render through AppIcon as a pixmap that is not blank at
 * both 16 and 24 pixels. InitIcons runs once before any test function, so both tests see the icons
 * it sets up. The data function crosses every name with both sizes, giving one row per pair, named
 * like "new@16".
 */
#include "widgets/Icons.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTest>

using namespace Kestrin;

namespace {

// Every name the windows ask for; a name missing from the resource would show as a blank button.
const char *const IconNames[] = {
    "nav-script",
    "nav-files",
    "nav-icons",
    "nav-ini",
    "nav-registry",
    "nav-messages",
    "nav-custommessages",
    "nav-types",
    "nav-components",
    "nav-tasks",
    "nav-languages",
    "nav-code",
    "nav-install",
    "nav-uninstall",
    "nav-precompile",
    "nav-postcompile",
    "new",
    "open",
    "save",
    "save-as",
    "compile",
    "run-setup",
    "abort",
    "undo",
    "redo",
    "cut",
    "copy",
    "paste",
    "find",
    "find-next",
    "replace",
    "goto-line",
    "includes",
    "settings",
    "preferences",
    "delete",
    "move-up",
    "move-down",
    "add",
    "edit",
    "locate",
    "folder-open",
    "help",
    "web",
    "close-tab",
    "file",
    "row-folder",
    "row-file",
    "row-icon",
    "row-ini",
    "row-registry",
    "row-message",
    "row-type",
    "row-task",
    "row-language",
    "row-delete",
    "row-run",
    "kestrin",
    "settings-appearance",
    "settings-app-details",
    "settings-app-dir",
    "settings-compiler",
    "settings-compression",
    "settings-spanning",
    "settings-wizard-pages",
    "settings-log-file",
    "settings-program-group",
    "settings-requirements",
    "settings-uninstall",
    "settings-user-info",
    "settings-version-info",
    "block-indent",
    "block-unindent",
    "message-box",
    "sign-tool",
};

// Returns true at the first pixel whose alpha is above zero, so a fully transparent image counts
// as blank; an image with no pixels also returns false.
bool HasVisiblePixel(const QImage &AImage)
{
    // Converting to ARGB32 first gives every source format an alpha channel that qAlpha can read
    // pixel by pixel.
    const QImage argb = AImage.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

class IconsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InitIcons(); }

    // Comparing whole file lists catches both directions at once: an SVG stored but not listed
    // fails just as a listed name without its file does.
    void theResourceHoldsExactlyTheNamedIcons()
    {
        QStringList expected;
        for (const char *name : IconNames)
            expected << QString::fromLatin1(name) + QStringLiteral(".svg");
        // Sorting both lists with the same rule makes the comparison independent of the array's
        // order and of the directory listing's own order; a name listed twice in the array makes
        // the lengths differ.
        expected.sort();
        QStringList stored = QDir(QStringLiteral(":/icons")).entryList(QDir::Files);
        stored.sort();
        QCOMPARE(stored, expected);
    }

    void everyIconDrawsAtMenuAndToolbarSizes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        for (const char *name : IconNames)
            for (const int size : {16, 24})
                QTest::addRow("%s@%d", name, size) << QString::fromLatin1(name) << size;
    }

    void everyIconDrawsAtMenuAndToolbarSizes()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        // AppIcon takes a C string, hence the Latin-1 round trip; every name in the table is plain
        // ASCII, so nothing is lost.
        const QIcon icon = AppIcon(name.toLatin1().constData());
        QVERIFY(!icon.isNull());
        const QPixmap pixmap = icon.pixmap(size, size);
        QVERIFY(!pixmap.isNull());
        // QIcon::pixmap may return a pixmap smaller than requested, so the exact size is checked
        // before the pixels are.
        QCOMPARE(pixmap.size(), QSize(size, size));
        QVERIFY2(HasVisiblePixel(pixmap.toImage()), "the icon is not blank");
    }
};

QTEST_MAIN(IconsTest)
#include "IconsTest.moc"
