#include "model/TfrmPasScript.h"

#include "platform/StringUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

#include <algorithm>
#include <limits>
#include <optional>

namespace Kestrin {

namespace {

// Real include arguments nest a few levels; the bound only keeps hostile text from exhausting
// the stack through the recursive descent below.
constexpr int MaxDepth = 64;
// Integers behave as the 32-bit Integer of the script language: larger values are an error
// rather than a silent wrap.
constexpr qint64 MaxInteger = std::numeric_limits<qint32>::max();

constexpr QStringView CompilerPathToken = u"{#compilerpath}";
constexpr QStringView SourcePathToken = u"{#sourcepath}";

bool IsSeparator(QChar AChar)
{
    return AChar == u'\\' || AChar == u'/';
}

bool IsDelimiter(QChar AChar)
{
    return IsSeparator(AChar) || AChar == u':';
}

bool IsAsciiLetter(QChar AChar)
{
    const char16_t c = AChar.unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsDigit(QChar AChar)
{
    return AChar.unicode() >= u'0' && AChar.unicode() <= u'9';
}

bool IsIdentifierStart(QChar AChar)
{
    return IsAsciiLetter(AChar) || AChar == u'_';
}

bool IsIdentifierChar(QChar AChar)
{
    return IsIdentifierStart(AChar) || IsDigit(AChar);
}

QString WithoutTrailingSeparators(const QString &AFolder)
{
    qsizetype end = AFolder.size();
    while (end > 0 && IsSeparator(AFolder[end - 1]))
        --end;
    return AFolder.left(end);
}

// The folder is a host path, so '/' is the natural separator; a folder written only with
// backslashes keeps its own style instead of ending up mixed.
QString WithTrailingSeparator(const QString &AFolder)
{
    if (AFolder.isEmpty() || IsSeparator(AFolder.back()))
        return AFolder;
    const bool backslashStyle = AFolder.contains(u'\\') && !AFolder.contains(u'/');
    return AFolder + (backslashStyle ? u'\\' : u'/');
}

// Index of the last path or drive delimiter, -1 when there is none.
qsizetype LastDelimiter(QStringView AText)
{
    for (qsizetype i = AText.size() - 1; i >= 0; --i) {
        if (IsDelimiter(AText[i]))
            return i;
    }
    return -1;
}

// Index of the extension's dot within the file-name part, -1 when there is none.
qsizetype ExtensionDot(QStringView AText)
{
    const qsizetype nameStart = LastDelimiter(AText) + 1;
    const qsizetype dot = AText.lastIndexOf(u'.');
    return dot >= nameStart ? dot : -1;
}

// A folder of the host ends in '/' already; appending a backslash there would produce a
// mixed path that neither system reads as meant.
QString AddBackslash(const QString &AText)
{
    if (AText.isEmpty() || IsSeparator(AText.back()))
        return AText;
    return AText + u'\\';
}

bool IsRoot(QStringView AText)
{
    if (AText.size() == 1)
        return IsSeparator(AText[0]);
    return AText.size() == 3 && IsAsciiLetter(AText[0]) && AText[1] == u':' &&
           IsSeparator(AText[2]);
}

QString RemoveBackslash(const QString &AText)
{
    if (AText.isEmpty() || !IsSeparator(AText.back()) || IsRoot(AText))
        return AText;
    return AText.chopped(1);
}

// cleanPath keeps ".." that would climb above the root ("/../x"); a rooted path has nowhere
// to climb, so those are dropped as the script language does.
QString CleanRootedPath(const QString &APath)
{
    const QString clean = QDir::cleanPath(APath);
    qsizetype skip = 0;
    while (QStringView(clean).sliced(skip).startsWith(u"/..") &&
           (clean.size() == skip + 3 || clean[skip + 3] == u'/'))
        skip += 3;
    return skip == clean.size() ? QStringLiteral("/") : clean.sliced(skip);
}

bool HasDrive(QStringView APath)
{
    return APath.size() >= 2 && IsAsciiLetter(APath[0]) && APath[1] == u':';
}

// Pure text: the file system is never asked, so a name that does not exist expands as well.
// Both separators are read; the result uses '/'.
QString ExpandFileName(const QString &AName, const QString &ASourceFolder)
{
    if (AName.isEmpty())
        return {};
    QString path = AName;
    path.replace(u'\\', u'/');
    if (!HasDrive(path) && !path.startsWith(u'/') && !ASourceFolder.isEmpty()) {
        QString base = ASourceFolder;
        base.replace(u'\\', u'/');
        path = base + u'/' + path;
    }
    if (HasDrive(path)) {
        const QString rest = path.sliced(2);
        // "C:name" is relative to that drive's own current folder, which only Windows knows.
        return path.left(2) +
               (rest.startsWith(u'/') ? CleanRootedPath(rest) : QDir::cleanPath(rest));
    }
    return path.startsWith(u'/') ? CleanRootedPath(path) : QDir::cleanPath(path);
}

QString UpperAscii(QStringView AText)
{
    QString result(AText.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const char16_t c = AText[i].unicode();
        out[i] = (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    }
    return result;
}

// Copy as the script language defines it: an index below 1 starts at the first character without
// shortening the count, one past the end gives "", and the count is clipped to what is there.
QString PascalCopy(const QString &AText, qint64 AIndex, qint64 ACount)
{
    const qint64 length = AText.size();
    const qint64 start = AIndex < 1 ? 0 : std::min(AIndex - 1, length);
    const qint64 count = std::clamp<qint64>(ACount, 0, length - start);
    return AText.sliced(start, count);
}

// A value of the script: a string, or an integer that only Copy's position arguments take.
struct TValue
{
    bool IsInteger = false;
    QString Text;
    qint64 Number = 0;
};

using TArgs = QList<TValue>;
using TOptionalValue = std::optional<TValue>;

TValue StringValue(QString AText)
{
    return TValue{false, std::move(AText), 0};
}

struct TFunction
{
    QStringView Name;
    // One letter for each argument: 's' a string, 'i' an integer.
    QStringView Signature;
    TOptionalValue (*Apply)(const TIncludePathContext &AContext, const TArgs &AArgs);
};

// The whole vocabulary. Everything here is a pure function of its arguments and the two
// folders; a name missing from this table fails the evaluation, so nothing else can run.
const TFunction Functions[] = {
    {u"AddBackslash", u"s",
     [](const TIncludePathContext &, const TArgs &AArgs) -> TOptionalValue {
         return StringValue(AddBackslash(AArgs[0].Text));
     }},
    // The preprocessor's setting lookup stands in for folder settings only, so it behaves
    // as AddBackslash does.
    {u"SetupSetting", u"s",
     [](const TIncludePathContext &, const TArgs &AArgs) -> TOptionalValue {
         return StringValue(AddBackslash(AArgs[0].Text));
     }},
    {u"SourcePath", u"",
     [](const TIncludePathContext &AContext, const TArgs &) -> TOptionalValue {
         return StringValue(WithTrailingSeparator(AContext.SourcePath));
     }},
    {u"CompilerPath", u"",
     [](const TIncludePathContext &AContext, const TArgs &) -> TOptionalValue {
         return StringValue(AContext.CompilerPath);
     }},
    {u"ExtractFilePath", u"s",
     [](const TIncludePathContext &, const TArgs &AArgs) -> TOptionalValue {
         return StringValue(AArgs[0].Text.left(LastDelimiter(AArgs[0].Text) + 1));
     }},
    {u"ExtractFileName", u"s",
     [](const TIncludePathContext &, const TArgs &AArgs) -> TOptionalValue {
         return StringValue(AArgs[0].Text.sliced(LastDelimiter(AArgs[0].Text) + 1));
     }},
    {u"ExtractFileExt", u"s",
     [](const TIncludePathContext &, const TArgs &AArgs) -> TOptionalValue {
         const qsizetype dot = ExtensionDot(AArgs[0].Text);
         return StringValue(dot < 0 ? QString() : AArgs[0].Text.sliced(dot));
     }},
    {u"ChangeFileExt", u"ss",
     [](const TIncludePathContext &, const TArgs &AArgs) -> TOptionalValue {
         const qsizetype dot = ExtensionDot(AArgs[0].Text);
         const QString stem = dot < 0 ? AArgs[0].Text : AArgs[0].Text.left(dot);
         return StringValue(stem + AArgs[1].Text);
     }},
    {u"RemoveBackslash", u"s",
     [](const TIncludePathContext &, const TArgs &AArgs) -> TOptionalValue {
         return StringValue(RemoveBackslash(AArgs[0].Text));
     }},
    {u"ExpandFileName", u"s",
     [](const TIncludePathContext &AContext, const TArgs &AArgs) -> TOptionalValue {
         return StringValue(ExpandFileName(AArgs[0].Text, AContext.SourcePath));
     }},
    {u"UpperCase", u"s",
     [](const TIncludePathContext &, const TArgs &AArgs) -> TOptionalValue {
         return StringValue(UpperAscii(AArgs[0].Text));
     }},
    {u"LowerCase", u"s",
     [](const TIncludePathContext &, const TArgs &AArgs) -> TOptionalValue {
         return StringValue(LowerAscii(AArgs[0].Text));
     }},
    {u"Copy", u"sii",
     [](const TIncludePathContext &, const TArgs &AArgs) -> TOptionalValue {
         return StringValue(PascalCopy(AArgs[0].Text, AArgs[1].Number, AArgs[2].Number));
     }},
    {u"Length", u"s",
     [](const TIncludePathContext &, const TArgs &AArgs) -> TOptionalValue {
         if (AArgs[0].Text.size() > MaxInteger)
             return std::nullopt;
         return TValue{true, QString(), AArgs[0].Text.size()};
     }},
    {u"Trim", u"s",
     [](const TIncludePathContext &, const TArgs &AArgs) -> TOptionalValue {
         return StringValue(Trim(AArgs[0].Text));
     }},
};

const TFunction *FindFunction(QStringView AName)
{
    for (const TFunction &function : Functions) {
        if (SameTextAscii(function.Name, AName))
            return &function;
    }
    return nullptr;
}

// Recursive descent over
//   expression = term { '+' term }
//   term       = string | '(' expression ')' | integer | name [ '(' [ args ] ')' ]
//   args       = expression { ',' expression }
//   string     = { quoted | '#' digits }+   (adjacent parts form one literal, as in Pascal)
// '+' joins two strings or adds two integers; mixing them is a type error, and so is an
// integer anywhere but in an integer argument.
class TEvaluator
{
public:
    TEvaluator(QStringView AText, const TIncludePathContext &AContext)
        : FText(AText),
          FContext(AContext)
    {
    }

    std::optional<QString> Run()
    {
        TOptionalValue value = Expression();
        SkipBlanks();
        if (!value || value->IsInteger || FPos != FText.size())
            return std::nullopt;
        return std::move(value->Text);
    }

private:
    QStringView FText;
    const TIncludePathContext &FContext;
    qsizetype FPos = 0;
    int FDepth = 0;

    struct TDepthGuard
    {
        int &FCounter;
        explicit TDepthGuard(int &ACounter)
            : FCounter(ACounter)
        {
            ++FCounter;
        }
        ~TDepthGuard() { --FCounter; }
        TDepthGuard(const TDepthGuard &) = delete;
        TDepthGuard &operator=(const TDepthGuard &) = delete;
    };

    bool AtEnd() const { return FPos >= FText.size(); }
    QChar Peek() const { return AtEnd() ? QChar() : FText[FPos]; }

    void SkipBlanks()
    {
        while (!AtEnd() && FText[FPos].unicode() <= 0x20)
            ++FPos;
    }

    bool Accept(char16_t AChar)
    {
        SkipBlanks();
        if (AtEnd() || FText[FPos] != AChar)
            return false;
        ++FPos;
        return true;
    }

    TOptionalValue Expression()
    {
        const TDepthGuard guard(FDepth);
        if (FDepth > MaxDepth)
            return std::nullopt;
        TOptionalValue left = Term();
        if (!left)
            return std::nullopt;
        while (Accept(u'+')) {
            TOptionalValue right = Term();
            if (!right || right->IsInteger != left->IsInteger)
                return std::nullopt;
            if (left->IsInteger) {
                left->Number += right->Number;
                if (left->Number > MaxInteger)
                    return std::nullopt;
            } else {
                left->Text += right->Text;
            }
        }
        return left;
    }

    TOptionalValue Term()
    {
        SkipBlanks();
        const QChar c = Peek();
        if (c == u'\'' || c == u'#')
            return StringLiteral();
        if (c == u'(') {
            ++FPos;
            TOptionalValue inner = Expression();
            if (!inner || !Accept(u')'))
                return std::nullopt;
            return inner;
        }
        if (IsDigit(c)) {
            const std::optional<qint64> number = Digits();
            if (!number)
                return std::nullopt;
            return TValue{true, QString(), *number};
        }
        if (IsIdentifierStart(c))
            return Call();
        return std::nullopt;
    }

    std::optional<qint64> Digits()
    {
        if (!IsDigit(Peek()))
            return std::nullopt;
        qint64 number = 0;
        while (IsDigit(Peek())) {
            number = number * 10 + (FText[FPos].unicode() - u'0');
            if (number > MaxInteger)
                return std::nullopt;
            ++FPos;
        }
        return number;
    }

    TOptionalValue StringLiteral()
    {
        QString text;
        for (;;) {
            if (Peek() == u'\'') {
                ++FPos;
                for (;;) {
                    const qsizetype close = FText.indexOf(u'\'', FPos);
                    if (close < 0)
                        return std::nullopt;
                    text += FText.sliced(FPos, close - FPos);
                    FPos = close + 1;
                    if (Peek() != u'\'')
                        break;
                    text += u'\'';
                    ++FPos;
                }
            } else if (Peek() == u'#') {
                ++FPos;
                const std::optional<qint64> code = Digits();
                if (!code || *code > 0xFFFF)
                    return std::nullopt;
                text += QChar(char16_t(*code));
            } else {
                return StringValue(std::move(text));
            }
        }
    }

    TOptionalValue Call()
    {
        const qsizetype start = FPos;
        while (IsIdentifierChar(Peek()))
            ++FPos;
        const TFunction *function = FindFunction(FText.sliced(start, FPos - start));
        if (!function)
            return std::nullopt;

        TArgs args;
        if (Accept(u'(') && !Accept(u')')) {
            for (;;) {
                TOptionalValue arg = Expression();
                if (!arg)
                    return std::nullopt;
                args.append(std::move(*arg));
                if (Accept(u')'))
                    break;
                if (!Accept(u','))
                    return std::nullopt;
            }
        }
        if (args.size() != function->Signature.size())
            return std::nullopt;
        for (qsizetype i = 0; i < args.size(); ++i) {
            if (args[i].IsInteger != (function->Signature[i] == u'i'))
                return std::nullopt;
        }
        return function->Apply(FContext, args);
    }
};

// Apostrophes are doubled so that a folder keeps its name inside the literal it usually
// lands in ("{#sourcepath}\x.iss"). One pass, so a folder whose name happens to contain a
// token is not substituted again.
QString PrepareExpression(const QString &APath, const TIncludePathContext &AContext)
{
    QString compilerFolder = WithoutTrailingSeparators(AContext.CompilerPath);
    compilerFolder.replace(u'\'', QStringLiteral("''"));
    QString sourceFolder = WithoutTrailingSeparators(AContext.SourcePath);
    sourceFolder.replace(u'\'', QStringLiteral("''"));

    QString result;
    result.reserve(APath.size());
    const QStringView path(APath);
    for (qsizetype i = 0; i < path.size();) {
        if (path[i] == u'{') {
            const QStringView rest = path.sliced(i);
            if (StartsWithAsciiCI(rest, CompilerPathToken)) {
                result += compilerFolder;
                i += CompilerPathToken.size();
                continue;
            }
            if (StartsWithAsciiCI(rest, SourcePathToken)) {
                result += sourceFolder;
                i += SourcePathToken.size();
                continue;
            }
        }
        // The preprocessor's string literals become the script language's.
        result += path[i] == u'"' ? QChar(u'\'') : path[i];
        ++i;
    }
    return result;
}

} // namespace

TfrmPasScript::TfrmPasScript(const TIncludePathContext &AContext)
    : FContext(AContext)
{
}

QString TfrmPasScript::EvaluateIncludesPath(const QString &APath)
{
    try {
        const QString expression = PrepareExpression(APath, FContext);
        return TEvaluator(expression, FContext).Run().value_or(QString());
    } catch (...) {
        // The text comes from whatever the user typed; running out of memory on it is a
        // failed evaluation, not a reason to take the editor down.
        return {};
    }
}

QString ResolveIncludePath(const QString &APath, const TIncludePathContext &AContext)
{
    if (QFileInfo::exists(APath))
        return APath;
    const QString evaluated = TfrmPasScript(AContext).EvaluateIncludesPath(APath);
    return evaluated.isEmpty() ? APath : evaluated;
}

} // namespace Kestrin
