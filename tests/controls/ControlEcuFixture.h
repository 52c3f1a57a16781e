// Controls on a shown window, bound to the device table against the simulated ECU.
#pragma once

#include "tests/controls/ControlTestSupport.h"
#include "tests/device/DeviceFixture.h"

#include <QLineEdit>
#include <QWidget>

class TControlEcuTest : public TDeviceTest {
protected:
    TControlEcuTest() { window.resize(800, 600); }
    // A plain edit at `left`, `top`: somewhere for the focus to go.
    QLineEdit* PlainEdit(int left, int top)
    {
        auto* edit = new QLineEdit(&window);
        edit->setGeometry(left, top, 80, 22);
        return edit;
    }

    QWidget window;
};
