#pragma once

#include <QString>

#include <functional>

class QObject;

namespace Kestrin {

// A compile run's progress: a message with a position out of a maximum; text-only reports
// pass -1 for both.
using TCompileProgress =
    std::function<void(QObject *ASender, const QString &AMsg, int AProgress, int AMax)>;

} // namespace Kestrin
