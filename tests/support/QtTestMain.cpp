// main() of a widget test program: one QApplication on the offscreen platform
// with the exact screen the program was built for, unless the caller names a
// platform itself.
#include "controls/QtPlatform.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QThreadPool>

#include <cstdlib>

int main(int argc, char** argv)
{
    UseTestHome();
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" VQP_TEST_SCREEN_FILE, 0);
    QApplication app(argc, argv);
    InstallQtPlatform();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Qt paints with its global thread pool. Its threads are joined here, while
    // the application lives: one still ending as the process exits leaves its
    // thread data unreferenced, which LeakSanitizer reports.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
