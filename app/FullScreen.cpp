/*
 * Sizes a window to its screen's available area and adds the maximised state, then optionally
 * shows it.
 */
#include "app/FullScreen.h"

#include <QScreen>
#include <QWidget>

void PrepareFullScreen(QWidget& window)
{
    window.setGeometry(window.screen()->availableGeometry());
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void ShowFullScreen(QWidget& window)
{
    PrepareFullScreen(window);
    window.show();
}
