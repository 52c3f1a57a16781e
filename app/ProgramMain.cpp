/*
 * Builds the application, the program and its main window, shows the window full screen and runs
 * the Qt event loop. It returns the loop's exit code, or 1 when the program cannot be created.
 */
#include "app/ProgramMain.h"

#include "app/TApplication.h"
#include "app/TDialogs.h"
#include "app/main/TFormMain.h"
#include "app/TProgram.h"
#include "controls/QtPlatform.h"

int RunProgram(int argc, char** argv, const std::function<void(QWidget&)>& shown)
{
    TApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vqp418"));
    QGuiApplication::setDesktopFileName(QStringLiteral("vqp418"));
    InstallQtPlatform();
    TQtDialogs dialogs;
    std::string error;
    const std::unique_ptr<TProgram> program = TProgram::Create(dialogs, {}, error);
    if (!program) {
        // No window exists yet, so the message has no parent.
        dialogs.ShowMessage(nullptr, QString::fromStdString("The program cannot start: " + error),
                            QStringLiteral("vqp418"), TMessageIcon::Error);
        return 1;
    }
    program->FormMain().ShowFullScreen();
    // The callback runs before the event loop starts.
    if (shown)
        shown(program->FormMain());
    return QApplication::exec();
}
