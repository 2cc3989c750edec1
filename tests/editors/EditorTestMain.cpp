#include "editors/EditorTestSupport.h"

#include <QApplication>
#include <QTest>

namespace KestrinTest {

std::vector<TTestFactory> &EditorTests()
{
    static std::vector<TTestFactory> tests;
    return tests;
}

} // namespace KestrinTest

// Runs every registered test class; the result counts the failed test functions of all.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    for (const KestrinTest::TTestFactory &make : KestrinTest::EditorTests()) {
        const std::unique_ptr<QObject> test = make();
        failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed;
}
