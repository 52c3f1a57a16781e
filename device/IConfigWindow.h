// What the parameter rules need of the vehicle configuration window: its
// band lamps and the option fields that its check boxes reveal. The GUI
// implements it; without one the rules leave the window alone.
#pragma once

#include <string>

class IConfigWindow {
public:
    virtual ~IConfigWindow() = default;
    // Fills the lamp named `lamp` ("LMDProgressFillTPS2") to `percent`: 100 lit, 0 dark.
    virtual void SetLampFill(const std::string& lamp, int percent) = 0;
    // Whether the check box named `checkBox` ("QorCheckBoxAff") is checked.
    virtual bool IsChecked(const std::string& checkBox) = 0;
    virtual void SetControlVisible(const std::string& control, bool visible) = 0;
};
