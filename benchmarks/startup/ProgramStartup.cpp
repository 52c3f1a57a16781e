// The configuration program, ending after its main window's first paint.
#include "app/ProgramMain.h"
#include "benchmarks/startup/FirstPaint.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, [](QWidget& window) { QuitAfterFirstPaint(window); });
}
