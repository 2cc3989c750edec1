/*
 * Builds a label whose link opens its address through the desktop services and is underlined only
 * while hovered, by switching between two markups.
 */
#include "widgets/LinkLabel.h"

#include <QDesktopServices>
#include <QLabel>
#include <QUrl>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

QLabel *NewLinkLabel(const QString &AText, const QString &AAddress, QWidget *AParent)
{
    auto *label = new QLabel(AParent);
    // Text and address are HTML-escaped, so an "&" or "<" in either shows as written instead of
    // breaking the markup.
    const QString plain = u"<a href=\"%1\" style=\"text-decoration:none\">%2</a>"_s.arg(
        AAddress.toHtmlEscaped(), AText.toHtmlEscaped());
    const QString hovered =
        u"<a href=\"%1\">%2</a>"_s.arg(AAddress.toHtmlEscaped(), AText.toHtmlEscaped());
    label->setText(plain);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    QObject::connect(label, &QLabel::linkActivated, label,
                     [](const QString &AUrl) { QDesktopServices::openUrl(QUrl(AUrl)); });
    // The label reports an empty link when the mouse leaves it, which restores the markup without
    // underline.
    QObject::connect(label, &QLabel::linkHovered, label,
                     [label, plain, hovered](const QString &AUrl) {
                         label->setText(AUrl.isEmpty() ? plain : hovered);
                     });
    return label;
}

} // namespace Kestrin
