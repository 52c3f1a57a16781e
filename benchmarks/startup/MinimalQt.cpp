// The least a Qt Widgets program does: one maximised window with a label,
// ending after its first paint. The yardstick of the program's start-up.
#include "benchmarks/startup/FirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QLabel window(QStringLiteral("MENU' PRINCIPALE"));
    window.setAlignment(Qt::AlignCenter);
    window.setGeometry(window.screen()->availableGeometry());
    window.showMaximized();
    QuitAfterFirstPaint(window);
    return QApplication::exec();
}
