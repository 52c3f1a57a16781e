/*
 * Watches a window for its first paint, then, on the next pass of the event loop, prints the
 * microseconds since launch and the resident kilobytes and ends the application.
 * QuitAfterFirstPaint installs the filter, and the filter's reported_ flag makes only the first
 * paint count.
 */
#include "benchmarks/startup/FirstPaint.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace {

// Microseconds since VQP_LAUNCH_NS, the wall clock in nanoseconds when the
// launcher started this program; -1 without it.
long long MicrosecondsSinceLaunch()
{
    const char* launch = std::getenv("VQP_LAUNCH_NS");
    if (!launch)
        return -1;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Seconds and nanoseconds as one count in the launch variable's unit, e.g. 2 s and 500 ns give
    // 2000000500.
    const long long nanoseconds = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    return (nanoseconds - std::atoll(launch)) / 1000;
}

long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

class TFirstPaint final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            // After this paint has finished, so the window is really on screen.
            QMetaObject::invokeMethod(qApp, [] {
                std::printf("painted %lld %ld\n", MicrosecondsSinceLaunch(), ResidentKilobytes());
                std::fflush(stdout);
                QApplication::closeAllWindows();
                QApplication::quit();
            }, Qt::QueuedConnection);
        }
        // The event is never swallowed, so the paint itself goes ahead.
        return QObject::eventFilter(watched, event);
    }

private:
    bool reported_ = false;
};

} // namespace

void QuitAfterFirstPaint(QWidget& window)
{
    window.installEventFilter(new TFirstPaint);
}
