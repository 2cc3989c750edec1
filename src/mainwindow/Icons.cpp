#include "mainwindow/Icons.h"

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
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1StringView(AName)));
}

} // namespace Kestrin
