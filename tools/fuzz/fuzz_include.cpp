// Include arguments: any text evaluates without crashing or hanging, a value can only come
// from something that makes a string, and any text quoted as a literal evaluates to itself.

#include "model/TfrmPasScript.h"

#include <cstdlib>

using namespace Kestrin;

namespace {

// Literals ('), the preprocessor's quotes ("), character codes (#), folder tokens ({) and
// function names (letters) are the only sources of text; digits, '+' and brackets alone
// give integers or nothing.
bool CanMakeText(const QString &AText)
{
    for (const QChar c : AText) {
        const char16_t u = c.unicode();
        if (u == u'\'' || u == u'"' || u == u'#' || u == u'{' || (u >= u'a' && u <= u'z') ||
            (u >= u'A' && u <= u'Z'))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    TfrmPasScript evaluator(
        TIncludePathContext{QStringLiteral("/tmp/src"), QStringLiteral("/opt/compiler/")});

    const QString value = evaluator.EvaluateIncludesPath(text);
    if (!value.isEmpty() && !CanMakeText(text))
        std::abort();

    // Double quotes and '{' are rewritten before parsing, so only other text survives quoting.
    if (!text.isEmpty() && !text.contains(u'"') && !text.contains(u'{')) {
        QString quoted = text;
        quoted.replace(u'\'', QStringLiteral("''"));
        if (evaluator.EvaluateIncludesPath(u'\'' + quoted + u'\'') != text)
            std::abort();
    }
    return 0;
}
