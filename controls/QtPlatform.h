// Points the core's screen and beep at the desktop that Qt runs on.
#pragma once

// Call once, after the QApplication exists.
void InstallQtPlatform();
