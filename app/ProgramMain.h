// The program from start to end: the application, the device table, the
// windows, the event loop until the main window closes.
#pragma once

#include <functional>

class QWidget;

// `shown` is told of the main window once it has been asked to show.
int RunProgram(int argc, char** argv, const std::function<void(QWidget&)>& shown = {});
