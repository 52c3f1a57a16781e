// Helpers for the control tests: a shown, active window, keys typed where the
// keyboard focus is (the open list of a combo box included), counted beeps.
#pragma once

#include "platform/Screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

// Keys go where a keyboard would send them: the open popup's focus, else the focus widget.
inline QWidget* KeyboardTarget()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = KeyboardTarget();
    ASSERT_NE(target, nullptr) << "nothing has the keyboard focus";
    QTest::keyClick(target, key, modifiers);
}

inline void Type(const char* text)
{
    QWidget* target = KeyboardTarget();
    ASSERT_NE(target, nullptr) << "nothing has the keyboard focus";
    QTest::keyClicks(target, QString::fromLatin1(text));
}

inline void ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Counts the beeps while it lives.
class TBeepCounter {
public:
    TBeepCounter() { SetBeepSink([this] { ++count; }); }
    ~TBeepCounter() { SetBeepSink({}); }
    TBeepCounter(const TBeepCounter&) = delete;
    TBeepCounter& operator=(const TBeepCounter&) = delete;
    int count = 0;
};

#include <QtTest/qtestspontaneevent.h>
#include <QWheelEvent>

// One notch of the wheel over `widget` at `pos`, delivered as QTest delivers
// its mouse events: spontaneous, so focus-by-wheel applies. Negative turns down.
inline void Wheel(QWidget* widget, QPoint pos, int notches)
{
    QWheelEvent wheel(QPointF(pos), QPointF(widget->mapToGlobal(pos)), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(widget, &wheel);
}
