/*
 * Puts one event filter, owned by the window, on the buttons found at call time. On a shortcut
 * event, the filter focuses an enabled button, clicks it itself and consumes the event.
 */
#include "controls/fields/ImmediateMnemonics.h"

#include <QAbstractButton>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {
class TMnemonicFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // Disabled buttons and any other event go on to the default handling.
        if (!button || event->type() != QEvent::Shortcut || !button->isEnabled())
            return QObject::eventFilter(watched, event);
        button->setFocus(Qt::ShortcutFocusReason);
        button->click();
        return true;
    }
};
} // namespace

void MakeMnemonicsImmediate(QWidget* window)
{
    auto* filter = new TMnemonicFilter(window);
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        button->installEventFilter(filter);
}
