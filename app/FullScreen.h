// Full-screen windows fill their screen's available area, also where no
// window manager honours "maximised" (a kiosk session, a bare X server).
#pragma once

class QWidget;

// Gives `window` its screen's available geometry and the maximised state,
// without showing it.
void PrepareFullScreen(QWidget& window);
// PrepareFullScreen, then shows the window.
void ShowFullScreen(QWidget& window);
