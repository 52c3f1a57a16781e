// Reports the first paint of a window on standard output, with the time
// since launch and the process's resident memory at that moment, then ends
// the program: "painted MICROSECONDS RSS_KB".
#pragma once

class QWidget;

void QuitAfterFirstPaint(QWidget& window);
