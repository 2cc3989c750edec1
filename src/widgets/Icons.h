#pragma once

#include <QIcon>

namespace Kestrin {

// The icons live in a resource compiled into a static library, which the linker drops unless the
// program registers it; InitIcons does that once and may be called any number of times.
void InitIcons();

// The icon stored as :/icons/<AName>.svg, drawn sharp at every size the style asks for.
QIcon AppIcon(const char *AName);

} // namespace Kestrin
