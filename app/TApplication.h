// The Qt application of the program: an exception that escapes an event
// handler is shown in a message box instead of ending the program; and the
// start-up work that waits for the main window's first paint.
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

// Runs its work once: right after the first paint of `window`, or at once
// when the user acts (a key, a click, a close) before that, ahead of the
// event that carries the act. So what the first paint does not need waits
// until the window is on screen, and no user input ever finds it missing.
class TAfterFirstPaint final : public QObject {
public:
    TAfterFirstPaint(QWidget& window, std::function<void()> work);
    // Runs the work now unless it has run already.
    void Finish();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sees every event of the application, before the window's own filters.
    class TUserActWatch final : public QObject {
    public:
        explicit TUserActWatch(TAfterFirstPaint& owner) : owner_(owner) {}
        bool eventFilter(QObject* watched, QEvent* event) override;

    private:
        TAfterFirstPaint& owner_;
    };

    QWidget& window_;
    std::function<void()> work_;
    TUserActWatch userActs_;
    bool painted_ = false;
};
