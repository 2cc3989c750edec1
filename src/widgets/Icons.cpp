#include "widgets/Icons.h"

#include <QHash>
#include <QString>

// Q_INIT_RESOURCE declares the resource's initialiser where it is used, and that declaration
// must name the global function rcc generated, so it cannot sit inside the namespace.
static void InitIconResource()
{
    Q_INIT_RESOURCE(icons);
}

namespace Kestrin {

void InitIcons()
{
    [[maybe_unused]] static const bool registered = (InitIconResource(), true);
}

QIcon AppIcon(const char *AName)
{
    InitIcons();
    // One icon per name for the whole run: an icon keeps the pixmaps it has drawn, so a
    // repaint does not parse and render the SVG again.
    static QHash<QByteArray, QIcon> icons;
    const QByteArray name(AName);
    auto found = icons.constFind(name);
    if (found == icons.constEnd())
        found = icons.insert(name,
                             QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1StringView(AName))));
    return *found;
}

} // namespace Kestrin
