// The Windows side of the compiler bridge: a console program that Wine runs. It loads
// ISCmplr.dll and relays the compiler's callbacks over stdin/stdout, one UTF-8 line per
// message, fields separated by tabs; backslash, tab, CR and LF inside a field are escaped
// as \\, \t, \r and \n.
//
// Requests (stdin):
//   VERSION                        -> VERSION <title> <version>
//   COMPILE <source dir> [option]  then script lines "L <text>" and a final "END";
//                                  options are joined with NULs for the compiler
//   ABORT                          -> the next callback returns 1 (at any time)
//   QUIT
// Events (stdout) during a compile:
//   STATUS <warning 0|1> <text>
//   IDLE <done> <max> <seconds left> <bytes per second>
//   SUCCESS <output file as a host path, or empty>
//   ERROR <has message 0|1> <message> <file as a host path, or empty> <line>
//   RESULT <compiler's result>
// Errors of the bridge itself: FAIL <reason>.

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

typedef int(__stdcall *TCallback)(int ACode, void *AData, long AAppData);

#pragma pack(push, 1)
struct TCompileParams
{
    DWORD Size;
    const wchar_t *CompilerPath;
    const wchar_t *SourcePath;
    TCallback Callback;
    long AppData;
    const wchar_t *Options;
};
struct TVersionInfo
{
    const char *Title;
    const char *Version;
    long BinVersion;
};
#pragma pack(pop)
// The compiler takes no other size: with any other it returns 1 without a single callback.
static_assert(sizeof(TCompileParams) == 24, "the compile parameters record is 24 bytes");

typedef const TVersionInfo *(__stdcall *TGetVersion)();
typedef int(__stdcall *TCompileW)(const TCompileParams *AParams);
typedef LPWSTR(CDECL *TToDos)(LPCSTR);
typedef LPSTR(CDECL *TToUnix)(LPCWSTR);

// Shared between the reader thread and the compiling main thread.
CRITICAL_SECTION Lock;
HANDLE Arrived; // set whenever a request or a script line has arrived
std::vector<std::string> Requests;
std::vector<std::wstring> ScriptLines;
bool ScriptComplete = false;
volatile LONG AbortRequested = 0;
bool InputClosed = false;

// Compile state, main thread only.
size_t NextLine = 0;
std::wstring LineHandedOut;
TToDos ToDos = nullptr;
TToUnix ToUnix = nullptr;

std::wstring FromUtf8(const std::string &AText)
{
    if (AText.empty())
        return std::wstring();
    const int size = MultiByteToWideChar(CP_UTF8, 0, AText.data(), int(AText.size()), nullptr, 0);
    std::wstring result(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, AText.data(), int(AText.size()), &result[0], size);
    return result;
}

std::string ToUtf8(const wchar_t *AText)
{
    if (!AText || !*AText)
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, AText, -1, nullptr, 0, nullptr, nullptr);
    std::string result(size_t(size > 0 ? size - 1 : 0), '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, AText, -1, &result[0], size, nullptr, nullptr);
    return result;
}

std::string Escape(const std::string &AText)
{
    std::string out;
    out.reserve(AText.size());
    for (char c : AText) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string &AText)
{
    std::string out;
    out.reserve(AText.size());
    for (size_t i = 0; i < AText.size(); ++i) {
        if (AText[i] != '\\' || i + 1 == AText.size()) {
            out += AText[i];
            continue;
        }
        const char c = AText[++i];
        out += c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
    }
    return out;
}

std::vector<std::string> Fields(const std::string &ALine)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = ALine.find('\t', start);
        fields.push_back(Unescape(ALine.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// Events are gathered and written at most every FlushMsecs: a compile reports a status line
// per entry, and a write per line costs more than the compile where Wine runs emulated.
// Answers that the other side waits for go out at once.
constexpr DWORD FlushMsecs = 20;
CRITICAL_SECTION OutputLock;
std::string Pending;

void Flush()
{
    EnterCriticalSection(&OutputLock);
    if (!Pending.empty()) {
        fwrite(Pending.data(), 1, Pending.size(), stdout);
        fflush(stdout);
        Pending.clear();
    }
    LeaveCriticalSection(&OutputLock);
}

DWORD WINAPI FlushNow(LPVOID)
{
    for (;;) {
        Sleep(FlushMsecs);
        Flush();
    }
}

void Send(const std::vector<std::string> &AFields, bool AAnswer = false)
{
    std::string line;
    for (size_t i = 0; i < AFields.size(); ++i) {
        if (i)
            line += '\t';
        line += Escape(AFields[i]);
    }
    line += '\n';
    EnterCriticalSection(&OutputLock);
    Pending += line;
    LeaveCriticalSection(&OutputLock);
    if (AAnswer)
        Flush();
}

std::string HostPath(const wchar_t *ADosPath)
{
    if (!ADosPath || !*ADosPath)
        return std::string();
    if (ToUnix) {
        if (char *unix = ToUnix(ADosPath)) {
            std::string result(unix);
            HeapFree(GetProcessHeap(), 0, unix);
            return result;
        }
    }
    return ToUtf8(ADosPath);
}

std::wstring DosPath(const std::string &AHostPath)
{
    if (AHostPath.empty())
        return std::wstring();
    if (ToDos) {
        if (wchar_t *dos = ToDos(AHostPath.c_str())) {
            std::wstring result(dos);
            HeapFree(GetProcessHeap(), 0, dos);
            return result;
        }
    }
    return FromUtf8(AHostPath);
}

// Reads stdin; script lines and ABORT are taken at once, so that an abort reaches the
// compiler while it runs.
DWORD WINAPI ReadRequests(LPVOID)
{
    std::string line;
    char buffer[65536];
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(in, buffer, sizeof buffer, &read, nullptr) || read == 0)
            break;
        EnterCriticalSection(&Lock);
        for (DWORD i = 0; i < read; ++i) {
            if (buffer[i] != '\n') {
                line += buffer[i];
                continue;
            }
            if (line.compare(0, 2, "L\t") == 0)
                ScriptLines.push_back(FromUtf8(Unescape(line.substr(2))));
            else if (line == "END")
                ScriptComplete = true;
            else if (line == "ABORT")
                InterlockedExchange(&AbortRequested, 1);
            else
                Requests.push_back(line);
            line.clear();
        }
        LeaveCriticalSection(&Lock);
        SetEvent(Arrived);
    }
    EnterCriticalSection(&Lock);
    InputClosed = true;
    ScriptComplete = true;
    LeaveCriticalSection(&Lock);
    SetEvent(Arrived);
    return 0;
}

int __stdcall Callback(int ACode, void *AData, long)
{
    if (AbortRequested)
        return 1;
    char *data = static_cast<char *>(AData);
    switch (ACode) {
    case 1: { // a script line wanted
        if (*reinterpret_cast<BOOL *>(data))
            NextLine = 0;
        const wchar_t **out = reinterpret_cast<const wchar_t **>(data + 4);
        for (;;) {
            EnterCriticalSection(&Lock);
            const bool have = NextLine < ScriptLines.size();
            if (have)
                LineHandedOut = ScriptLines[NextLine++];
            const bool done = !have && ScriptComplete;
            LeaveCriticalSection(&Lock);
            if (have) {
                *out = LineHandedOut.c_str();
                return 0;
            }
            if (done) {
                *out = nullptr;
                return 0;
            }
            WaitForSingleObject(Arrived, 50);
            if (AbortRequested)
                return 1;
        }
    }
    case 2:
        Send({"STATUS", *reinterpret_cast<BOOL *>(data + 4) ? "1" : "0",
              ToUtf8(*reinterpret_cast<wchar_t **>(data))});
        return 0;
    case 3:
        Send({"IDLE", std::to_string(*reinterpret_cast<DWORD *>(data)),
              std::to_string(*reinterpret_cast<DWORD *>(data + 4)),
              std::to_string(*reinterpret_cast<DWORD *>(data + 8)),
              std::to_string(*reinterpret_cast<DWORD *>(data + 12))});
        return 0;
    case 4:
        Send({"SUCCESS", HostPath(*reinterpret_cast<wchar_t **>(data))});
        return 0;
    case 5: {
        const wchar_t *message = *reinterpret_cast<wchar_t **>(data);
        Send({"ERROR", message ? "1" : "0", ToUtf8(message),
              HostPath(*reinterpret_cast<wchar_t **>(data + 4)),
              std::to_string(*reinterpret_cast<int *>(data + 8))});
        return 0;
    }
    default:
        return 0;
    }
}

std::string TakeRequest()
{
    for (;;) {
        EnterCriticalSection(&Lock);
        if (!Requests.empty()) {
            std::string request = Requests.front();
            Requests.erase(Requests.begin());
            LeaveCriticalSection(&Lock);
            return request;
        }
        const bool closed = InputClosed;
        LeaveCriticalSection(&Lock);
        if (closed)
            return "QUIT";
        WaitForSingleObject(Arrived, INFINITE);
    }
}

// GetProcAddress's own function type fits none of these; going through a plain function
// pointer type says that the cast is meant.
template <typename T>
T Proc(HMODULE AModule, const char *AName)
{
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(GetProcAddress(AModule, AName)));
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // The runtime would write every LF as CR LF, and the last field of every line would end in
    // a CR the other side cannot tell from data.
    _setmode(_fileno(stdout), _O_BINARY);
    InitializeCriticalSection(&OutputLock);
    if (argc < 2) {
        Send({"FAIL", "usage: kestrin-isbridge ISCmplr.dll"}, true);
        return 2;
    }
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    ToDos = Proc<TToDos>(kernel, "wine_get_dos_file_name");
    ToUnix = Proc<TToUnix>(kernel, "wine_get_unix_file_name");

    // The argument is a host path; LoadLibrary wants the Windows form.
    std::wstring dll = argv[1];
    if (!dll.empty() && dll[0] == L'/')
        dll = DosPath(ToUtf8(argv[1]));
    HMODULE library = LoadLibraryW(dll.c_str());
    if (!library) {
        Send({"FAIL", "cannot load " + ToUtf8(dll.c_str()) + " (error " + std::to_string(GetLastError()) + ")"}, true);
        return 3;
    }
    const auto getVersion = Proc<TGetVersion>(library, "ISDllGetVersion");
    const auto compileW = Proc<TCompileW>(library, "ISDllCompileScriptW");
    if (!getVersion || !compileW) {
        Send({"FAIL", "not a compiler library: " + ToUtf8(dll.c_str())}, true);
        return 3;
    }

    InitializeCriticalSection(&Lock);
    Arrived = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    CreateThread(nullptr, 0, ReadRequests, nullptr, 0, nullptr);
    CreateThread(nullptr, 0, FlushNow, nullptr, 0, nullptr);

    for (;;) {
        const std::vector<std::string> request = Fields(TakeRequest());
        if (request[0] == "QUIT")
            return 0;
        if (request[0] == "VERSION") {
            const TVersionInfo *info = getVersion();
            Send({"VERSION", info && info->Title ? info->Title : "", info && info->Version ? info->Version : ""}, true);
            continue;
        }
        if (request[0] != "COMPILE") {
            Send({"FAIL", "unknown request " + request[0]}, true);
            continue;
        }
        std::wstring sourcePath = request.size() > 1 ? DosPath(request[1]) : std::wstring();
        if (!sourcePath.empty() && sourcePath.back() != L'\\')
            sourcePath += L'\\';
        std::wstring options;
        for (size_t i = 2; i < request.size(); ++i) {
            options += FromUtf8(request[i]);
            options += L'\0';
        }
        options += L'\0';
        NextLine = 0;
        TCompileParams params{};
        params.Size = sizeof(TCompileParams);
        params.CompilerPath = nullptr;
        params.SourcePath = sourcePath.c_str();
        params.Callback = Callback;
        params.AppData = 0;
        params.Options = options.c_str();
        const int result = compileW(&params);
        // The next compile starts from a clean slate; lines still arriving belong to this one.
        EnterCriticalSection(&Lock);
        while (!ScriptComplete) {
            LeaveCriticalSection(&Lock);
            WaitForSingleObject(Arrived, 50);
            EnterCriticalSection(&Lock);
        }
        ScriptLines.clear();
        ScriptComplete = false;
        InterlockedExchange(&AbortRequested, 0);
        LeaveCriticalSection(&Lock);
        Send({"RESULT", std::to_string(result)}, true);
    }
}
