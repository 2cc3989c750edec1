// The editing environment: one main window over one script.
//   kestrin [SCRIPT.iss [/compile | /compiletest]]
// In the batch modes the exit status is the console compiler's: 0 finished without error,
// 1 the compiler reported an error, 2 cancelled, 3 the run could not reach its end.

#include "mainwindow/ApplicationSetup.h"
#include "mainwindow/TfrmMain.h"

#include <QApplication>

using namespace Kestrin;

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    SetUpApplication();

    const QStringList arguments = QApplication::arguments().mid(1);
    TfrmMain window(arguments);
    QObject::connect(
        &window, &TfrmMain::BatchFinished, &application,
        [](int AStatus) { QCoreApplication::exit(AStatus); }, Qt::QueuedConnection);
    if (window.StartsHidden())
        window.Start();
    else
        window.show();
    return QApplication::exec();
}
