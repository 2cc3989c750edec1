/*
 * Tests how fields are encoded into one bridge line and decoded back, and how TCompilerCallback
 * turns bridge events into the reports the compile window reads. TReports collects what the
 * callback's report function receives and splits text messages from progress steps. Each callback
 * test first clears the cancel request, which lives outside any callback object, so that state
 * left by another test cannot leak in.
 */
#include "compile/TCompilerCallback.h"
#include "compile/BridgeProtocol.h"

#include <gtest/gtest.h>

using namespace Kestrin;

namespace {

struct TReports
{
    QList<QString> Texts;
    QList<std::pair<int, int>> Progress;
    // The returned function captures this, so the TReports must outlive the callback. A negative
    // progress marks a text message, and any other value marks a progress step.
    TCompilerCallback::TReport Sink()
    {
        return [this](const QString &AMsg, int AProgress, int AMax) {
            if (AProgress < 0)
                Texts.append(AMsg);
            else
                Progress.append({AProgress, AMax});
        };
    }
};

} // namespace

TEST(BridgeProtocol, FieldsSurviveTheLine)
{
    const QList<QString> fields{"ERROR", "1", "line one\r\nline\ttwo \\ end", "C:\\中文\\a.iss",
                                ""};
    // The fields hold a CR LF pair, a tab, a backslash, non-ASCII text and an empty field, yet the
    // line must end with its only newline. That terminating newline is chopped off before
    // decoding.
    const QByteArray line = EncodeBridgeLine(fields);
    EXPECT_TRUE(line.endsWith('\n'));
    EXPECT_EQ(line.count('\n'), 1);
    EXPECT_EQ(DecodeBridgeLine(QByteArrayView(line).chopped(1)), fields);
}

TEST(CompilerCallback, ReportsAsTheCompileWindowReadsThem)
{
    ClearCompileCancel();
    TReports reports;
    TCompilerCallback callback(reports.Sink());
    EXPECT_EQ(callback.HandleEvent({"STATUS", "0", "Preparing setup"}), 0);
    // Zero of 1024 done adds no progress report; only the 512 of 1024 step reaches Progress.
    callback.HandleEvent({"IDLE", "0", "1024", "0", "0"});
    callback.HandleEvent({"IDLE", "512", "1024", "3", "100"});
    // Each error yields a block: a separator, a heading, the file only when its field is
    // non-empty, the line number, the full message, a compact form holding just the first message
    // line, a separator, and then the full message again.
    callback.HandleEvent({"ERROR", "1", "Unknown directive.\r\nSecond line", "", "12"});
    callback.HandleEvent({"ERROR", "1", "Bad parameter", "/home/u/inc.iss", "3"});
    callback.HandleEvent({"SUCCESS", "/home/u/Output/setup.exe"});
    EXPECT_EQ(reports.Progress, (QList<std::pair<int, int>>{{512, 1024}}));
    EXPECT_EQ(
        reports.Texts,
        (QList<QString>{"Preparing setup", "---------------------", "编译错误！", "行：12",
                        "错误：Unknown directive.\r\nSecond line", "ERROR|12|Unknown directive.",
                        "---------------------", "Unknown directive.\r\nSecond line",
                        "---------------------", "编译错误！", "文件：/home/u/inc.iss", "行：3",
                        "错误：Bad parameter", "ERROR|3|Bad parameter", "---------------------",
                        "Bad parameter", "EXE=/home/u/Output/setup.exe", "***"}));
}

TEST(CompilerCallback, CancelReportsOnceAndAbortsTheCompiler)
{
    ClearCompileCancel();
    TReports reports;
    TCompilerCallback callback(reports.Sink());
    callback.HandleEvent({"STATUS", "0", "Compressing"});
    RequestCompileCancel();
    // The first event after the cancel request returns 1, which aborts the compiler, and the
    // cancel text is reported once.
    EXPECT_EQ(callback.HandleEvent({"IDLE", "100", "1024", "0", "0"}), 1);
    EXPECT_TRUE(callback.Cancelled());
    // The compiler's own report of the abort, and anything after it, is not shown.
    EXPECT_EQ(callback.HandleEvent({"ERROR", "0", "", "", "0"}), 0);
    EXPECT_EQ(reports.Texts,
              (QList<QString>{"Compressing", "---------------------", "编译已取消。"}));
    ClearCompileCancel();
}
