#pragma once

#include <QString>

namespace Kestrin {

// Outcome of a file, registry or process operation: success, or the platform's error text
// for the window that started it to report.
class [[nodiscard]] TResult
{
public:
    static TResult Ok() { return TResult(); }
    static TResult Fail(const QString &AErrorText)
    {
        return TResult(AErrorText.isEmpty() ? QStringLiteral("Unknown error") : AErrorText);
    }

    bool IsOk() const { return FErrorText.isNull(); }
    explicit operator bool() const { return IsOk(); }
    const QString &ErrorText() const { return FErrorText; }

private:
    TResult() = default;
    explicit TResult(const QString &AErrorText)
        : FErrorText(AErrorText)
    {
    }

    QString FErrorText;
};

} // namespace Kestrin
