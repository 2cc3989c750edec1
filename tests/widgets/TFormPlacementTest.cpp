/*
 * Checks that RestorePlacement, reading a form's section from an INI file, keeps a window inside
 * the primary screen's available area whatever the stored numbers, and that SavePlacement followed
 * by RestorePlacement returns the same geometry.
 */
#include "widgets/TFormPlacement.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace Kestrin;

class TFormPlacementTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void absurdPlacesArePulledOntoTheScreen()
    {
        QTemporaryDir dir;
        const QString forms = dir.filePath(QStringLiteral("forms.ini"));
        QFile file(forms);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Left, Top and Width are far out of range and Height is not a number; the later check
        // that the height stays 200 shows an unreadable value leaves that dimension as it was.
        file.write("[frmTest]\r\nLeft=-50000\r\nTop=99999\r\nWidth=100000\r\nHeight=junk\r\n");
        file.close();

        QWidget window;
        window.resize(300, 200);
        RestorePlacement(window, QStringLiteral("frmTest"), forms);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(available.contains(window.geometry()), "the window lies on the screen");
        QCOMPARE(window.height(), 200);

        window.setGeometry(40, 50, 320, 240);
        SavePlacement(window, QStringLiteral("frmTest"), forms);
        QWidget again;
        RestorePlacement(again, QStringLiteral("frmTest"), forms);
        QCOMPARE(again.geometry(), QRect(40, 50, 320, 240));
    }
};

QTEST_MAIN(TFormPlacementTest)
#include "TFormPlacementTest.moc"
