/*
 * Sends every event delivery of the application through a wrapper that catches exceptions and
 * shows them as error messages. TAfterFirstPaint runs deferred start-up work once. It watches the
 * window's paints with its own filter and every application event with a nested filter. Whichever
 * comes first calls Finish, which removes both filters and then runs the work.
 */
#include "app/TApplication.h"

#include "platform/UserInterface.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <utility>

namespace {

// The events by which the user acts; hovering alone does not count.
bool IsUserAct(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    return DeliverShowingExceptions([&] { return QApplication::notify(receiver, event); });
}

bool DeliverShowingExceptions(const std::function<bool()>& deliver)
{
    const std::string caption = QCoreApplication::applicationName().toStdString();
    try {
        return deliver();
    } catch (const std::exception& e) {
        UserInterface().ShowMessage(e.what(), caption, TMessageIcon::Error);
    } catch (...) {
        UserInterface().ShowMessage("", caption, TMessageIcon::Error);
    }
    // Reached only after an exception; false reports the event as not handled.
    return false;
}

TAfterFirstPaint::TAfterFirstPaint(QWidget& window, std::function<void()> work)
    : window_(window), work_(std::move(work)), userActs_(*this)
{
    window_.installEventFilter(this);
    qApp->installEventFilter(&userActs_);
}

void TAfterFirstPaint::Finish()
{
    if (!work_)
        return;
    window_.removeEventFilter(this);
    qApp->removeEventFilter(&userActs_);
    // The work is taken out before it runs, so a Finish re-entered from inside the work, or called
    // by a later event, finds it empty and returns.
    const std::function<void()> work = std::exchange(work_, nullptr);
    work();
}

bool TAfterFirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    // painted_ keeps later paints from queuing more timers before the first one fires.
    if (watched == &window_ && event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        // Queued behind the rest of this paint and whatever the window's
        // later filters queued for it.
        QTimer::singleShot(0, this, [this] { Finish(); });
    }
    return false;
}

bool TAfterFirstPaint::TUserActWatch::eventFilter(QObject*, QEvent* event)
{
    if (IsUserAct(event->type()))
        owner_.Finish();
    // Returning false passes the event on to its receiver, after the work has run.
    return false;
}
