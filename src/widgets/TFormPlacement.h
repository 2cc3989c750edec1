#pragma once

#include <QString>

class QWidget;

namespace Kestrin {

// Window positions and sizes kept in forms.ini: one section per window (its key path, such as
// "frmCompiling"), with Left, Top, Width, Height and Maximized. A stored place that is off the
// screen or larger than it is pulled back onto it.
void RestorePlacement(QWidget &AWindow, const QString &AKeyPath, const QString &AFormsIni);
void SavePlacement(const QWidget &AWindow, const QString &AKeyPath, const QString &AFormsIni);

} // namespace Kestrin
