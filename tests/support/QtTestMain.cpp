// main() of a widget test program: one QApplication on the offscreen platform
// with the exact screen the program was built for, unless the caller names a
// platform itself.
#include "controls/QtPlatform.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <thread>

namespace {

// Qt paints with a thread pool of its own, which the application stops as it
// goes; a thread may still be on its last step (freeing its thread data) when
// main returns, and LeakSanitizer, checking at exit, counts that data as lost.
// So the program ends only once it is down to its main thread, or after a
// short while.
void WaitUntilOnlyTheMainThreadIsLeft()
{
    namespace fs = std::filesystem;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    std::error_code error;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto threads = std::distance(fs::directory_iterator("/proc/self/task", error), fs::directory_iterator());
        if (error || threads <= 1)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

int main(int argc, char** argv)
{
    UseTestHome();
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" VQP_TEST_SCREEN_FILE, 0);
    int result = 0;
    {
        QApplication app(argc, argv);
        InstallQtPlatform();
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    WaitUntilOnlyTheMainThreadIsLeft();
    return result;
}
