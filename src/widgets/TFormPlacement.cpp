/*
 * Restores and saves a window's place through an IniFile held only for the duration of each call.
 * Restore reads the window's section, fits the rectangle onto the screen under its centre, and
 * then maximises if stored so; Save writes the window's normal rectangle, so a maximised window
 * regains its old size.
 */
#include "widgets/TFormPlacement.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace Kestrin {

void RestorePlacement(QWidget &AWindow, const QString &AKeyPath, const QString &AFormsIni)
{
    TIniFile ini;
    // Without the file or its section the window keeps the geometry it already has.
    if (!ini.LoadIfPresent(AFormsIni) || !ini.HasSection(AKeyPath))
        return;
    QRect place(ini.ReadInteger(AKeyPath, u"Left", AWindow.x()),
                ini.ReadInteger(AKeyPath, u"Top", AWindow.y()),
                ini.ReadInteger(AKeyPath, u"Width", AWindow.width()),
                ini.ReadInteger(AKeyPath, u"Height", AWindow.height()));
    const QScreen *screen = QGuiApplication::screenAt(place.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        // With an available area of 1920x1040, a stored width of 2500 becomes 1920, and Left 1800
        // with width 400 moves to 1919 - 400 + 1 = 1520.
        place.setWidth(qBound(AWindow.minimumSizeHint().width(), place.width(), available.width()));
        place.setHeight(
            qBound(AWindow.minimumSizeHint().height(), place.height(), available.height()));
        place.moveLeft(
            qBound(available.left(), place.left(), available.right() - place.width() + 1));
        place.moveTop(
            qBound(available.top(), place.top(), available.bottom() - place.height() + 1));
    }
    AWindow.setGeometry(place);
    // Maximising after setGeometry keeps the stored rectangle as the place the window returns to
    // when restored.
    if (ini.ReadBool(AKeyPath, u"Maximized", false))
        AWindow.setWindowState(AWindow.windowState() | Qt::WindowMaximized);
}

void SavePlacement(const QWidget &AWindow, const QString &AKeyPath, const QString &AFormsIni)
{
    TIniFile ini;
    if (!ini.LoadIfPresent(AFormsIni))
        return;
    // Saving the maximised geometry would make the restored window as large as the screen.
    const QRect place = AWindow.isMaximized() ? AWindow.normalGeometry() : AWindow.geometry();
    ini.WriteInteger(AKeyPath, u"Left", place.x());
    ini.WriteInteger(AKeyPath, u"Top", place.y());
    ini.WriteInteger(AKeyPath, u"Width", place.width());
    ini.WriteInteger(AKeyPath, u"Height", place.height());
    ini.WriteBool(AKeyPath, u"Maximized", AWindow.isMaximized());
    // The folder of forms.ini is created first, as Save cannot write into a missing one.
    QDir().mkpath(QFileInfo(AFormsIni).absolutePath());
    // A window that cannot keep its place is no reason to trouble the user.
    (void)ini.Save(AFormsIni);
}

} // namespace Kestrin
