#pragma once

#include <QString>

namespace Kestrin {

// The folders an include argument may refer to. Both are host paths; a trailing separator is
// optional. For an unsaved script the caller passes the process's current directory as
// SourcePath.
struct TIncludePathContext
{
    QString SourcePath;
    QString CompilerPath;
};

// Turns the argument of an #include line that names its file with a preprocessor expression
// into a path. The argument is treated as one Pascal expression over string literals and a
// fixed set of pure string functions; nothing else is ever run and nothing is read from disk.
// The evaluator has no window; the name is the design's.
class TfrmPasScript
{
public:
    explicit TfrmPasScript(const TIncludePathContext &AContext);

    // The value of the expression, or "" when it is not exactly one well-formed expression
    // of string type built from the accepted functions.
    QString EvaluateIncludesPath(const QString &APath);

private:
    TIncludePathContext FContext;
};

// APath itself when a file of that name exists, else its evaluated value, else (when the
// evaluation yields "") APath unchanged.
QString ResolveIncludePath(const QString &APath, const TIncludePathContext &AContext);

} // namespace Kestrin
