/*
 * Connects the platform layer's screen-size and beep hooks to Qt's primary screen and
 * QApplication::beep. It also replaces the application style with a TScaledStyle built on the
 * current style's name.
 */
#include "controls/QtPlatform.h"

#include "controls/Scaling.h"
#include "platform/Screen.h"

#include <QApplication>
#include <QScreen>

void InstallQtPlatform()
{
    SetScreenSizeSource([] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Before any screen exists, the design's own size is returned; ScreenScale then gives 800
        // / 800, which ScaleWidget ignores.
        if (!screen)
            return TScreenSize{DesignScreenWidth, DesignScreenHeight};
        // Device-independent pixels: Qt's own scaling (a 200 % screen) is not applied twice.
        const QSize size = screen->availableGeometry().size();
        return TScreenSize{size.width(), size.height()};
    });
    SetBeepSink([] { QApplication::beep(); });
    QApplication::setStyle(new TScaledStyle(QApplication::style()->name()));
}
