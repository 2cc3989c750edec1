#pragma once

#include <QString>

namespace Kestrin {

// Where pasted entries come from: the GUI hands over the system clipboard's plain text, so the
// document needs no GUI library.
class TClipboardText
{
public:
    virtual ~TClipboardText() = default;
    virtual QString Text() const = 0;
};

} // namespace Kestrin
