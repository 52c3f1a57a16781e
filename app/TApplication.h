// The Qt application of the program: an exception that escapes an event
// handler is shown in a message box instead of ending the program.
#pragma once

#include <QApplication>

#include <functional>

class TApplication final : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs `deliver`; an exception it throws is shown with the error icon under
// the application's name (any other thrown object with an empty text), and
// the result is then false.
bool DeliverShowingExceptions(const std::function<bool()>& deliver);
