// The editing environment: one main window over one script.
//   kestrin [SCRIPT.iss [/compile | /compiletest]]
// SCRIPT may be a file:// URL, as some desktops pass them; further files are not opened.
// In the batch modes the exit status is the console compiler's: 0 finished without error,
// 1 the compiler reported an error, 2 cancelled, 3 the run could not reach its end.

#include "mainwindow/ApplicationSetup.h"
#include "mainwindow/TfrmMain.h"
#include "platform/LaunchArguments.h"

#include <QApplication>

#include <cstdio>

using namespace Kestrin;

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    SetUpApplication();
    // Ties the windows to the installed kestrin.desktop (its icon and name under Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("kestrin"));

    const TLaunchArguments launch = ParseLaunchArguments(QApplication::arguments().mid(1));
    for (const QString &ignored : launch.Ignored)
        std::fprintf(stderr, "kestrin: %s: not opened, a window shows one script\n",
                     ignored.toUtf8().constData());
    TfrmMain window(launch.Arguments);
    QObject::connect(
        &window, &TfrmMain::BatchFinished, &application,
        [](int AStatus) { QCoreApplication::exit(AStatus); }, Qt::QueuedConnection);
    if (window.StartsHidden())
        window.Start();
    else
        window.show();
    return QApplication::exec();
}
