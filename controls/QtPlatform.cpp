#include "controls/QtPlatform.h"

#include "platform/Screen.h"

#include <QApplication>
#include <QScreen>

void InstallQtPlatform()
{
    SetScreenSizeSource([] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return TScreenSize{DesignScreenWidth, 600};
        const QSize size = screen->geometry().size();
        return TScreenSize{size.width(), size.height()};
    });
    SetBeepSink([] { QApplication::beep(); });
}
