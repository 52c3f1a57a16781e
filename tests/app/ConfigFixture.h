// The configuration window of a running program, driven with the keyboard.
#pragma once

#include "app/FullScreen.h"
#include "app/config/TFormConfig.h"
#include "device/TSerialDataModule.h"
#include "params/TQorNumber.h"
#include "tests/app/AppFixture.h"

#include <QApplication>
#include <QTest>

#include <functional>

class ConfigTest : public TAppTest {
protected:
    TFormConfig& Config() const { return program->FormConfig(); }
    TSerialDataModule& Table() const { return program->Table(); }
    // Looks the name up among the configuration window's children; a missing name records a
    // failure that names it and returns null, and the test carries on.
    template <class T = QWidget> T* Find(const char* name) const
    {
        T* widget = Config().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    TQorNumber& Row(const char* name) const
    {
        TQorNumber* row = Table().Number(name);
        EXPECT_NE(row, nullptr) << name;
        return *row;
    }
    // Opens the link on the USB port with argument 0; if that fails the test stops and prints the
    // table's failure text.
    void Connect() { ASSERT_TRUE(Table().ConnectEcu(TSerialDataModule::UsbPort, 0)) << Table().ConnectFailure(); }
    // Shows the window as F1 does, without its modal loop.
    void Show()
    {
        // The window is sized for the screen before it appears, which
        // FillsTheScreenWithoutPassingItsRightEdge checks.
        PrepareFullScreen(Config());
        Config().show();
        QApplication::setActiveWindow(&Config());
        // Waiting for activation makes the key clicks that follow reach this window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Config()));
    }
    // Types a key into the control that has the focus.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        // With no focused widget the key goes to the window itself.
        QTest::keyClick(target ? target : &Config(), static_cast<Qt::Key>(key), modifiers);
    }
    void Type(const QString& text)
    {
        // Each character is sent as one Latin-1 key click to whichever widget has the focus at
        // that moment.
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    static bool WaitFor(const std::function<bool()>& condition, int ms = 3000)
    {
        return QTest::qWaitFor(condition, ms);
    }
};
