#pragma once

#include "model/ScriptHelpers.h"

#include <QList>
#include <QStringView>

namespace Kestrin {

// The functions and procedures declared in Pascal text, by name with the 1-based number of
// their line, in text order. A declaration counts when its line starts in column 1 with the
// reserved word, outside any comment (comments may span lines). A name declared twice (a
// forward declaration and its body) is listed once, at the later line.
void CollectRoutines(const QList<QStringView> &ALines, TNumberedLines &AResult, bool AFunctions,
                     bool AProcedures);

} // namespace Kestrin
