#include "app/TApplication.h"

#include "platform/UserInterface.h"

#include <exception>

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
    return false;
}
