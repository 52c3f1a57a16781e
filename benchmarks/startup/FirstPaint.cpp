#include "benchmarks/startup/FirstPaint.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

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
                std::printf("painted %ld\n", ResidentKilobytes());
                std::fflush(stdout);
                QApplication::closeAllWindows();
                QApplication::quit();
            }, Qt::QueuedConnection);
        }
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
