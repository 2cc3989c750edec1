#pragma once

class QLabel;
class QString;
class QWidget;

namespace Kestrin {

// A link that opens AAddress in the user's browser, underlined while the mouse is over it.
QLabel *NewLinkLabel(const QString &AText, const QString &AAddress, QWidget *AParent);

} // namespace Kestrin
