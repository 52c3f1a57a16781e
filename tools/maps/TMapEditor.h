// The window of vqp418-maps: the simulated ECU's actuator map in a map grid,
// its breakpoints from the ECU's two axis vectors, and the working point
// following the engine speed and the throttle.
#pragma once

#include "controls/TParameterLink.h"
#include "platform/TComponent.h"

#include <QWidget>

class QLabel;
class TQorGrid;
class TQorMatrix;
class TQorPacketData;
class TQorVector;
class TSerialDataModule;

class TMapEditor : public QWidget {
    Q_OBJECT
public:
    // Serial codes of the ECU's map items.
    static constexpr int SpeedAxisCode = 1;
    static constexpr int LoadAxisCode = 2;
    static constexpr int ActuatorMapCode = 3;
    static constexpr int MapColumns = 5;
    static constexpr int MapRows = 4;
    // The throttle's byte in the live-data packet, 0 closed to 255 wide open.
    static constexpr int ThrottlePacketOffset = 2;

    // `table` is connected and outlives the window.
    explicit TMapEditor(TSerialDataModule& table, QWidget* parent = nullptr);
    ~TMapEditor() override;

    TQorGrid* Grid() const { return grid_; }
    TQorMatrix* Map() const { return map_; }
    TQorVector* SpeedAxis() const { return speedAxis_; }
    TQorVector* LoadAxis() const { return loadAxis_; }
    // The engine speed in hundreds of RPM, as the speed axis counts.
    TQorPacketData* SpeedPosition() const { return speed_; }
    TQorPacketData* ThrottlePosition() const { return throttle_; }

    // Reads the map and both axes from the ECU; false when a read failed.
    bool LoadFromEcu();

private:
    void ShowLiveValues();

    TSerialDataModule& table_;
    TComponent owner_{nullptr};
    TQorMatrix* map_;
    TQorVector* speedAxis_;
    TQorVector* loadAxis_;
    TQorPacketData* speed_;
    TQorPacketData* throttle_;
    TParameterLink engineSpeed_;
    TQorGrid* grid_;
    QLabel* live_;
};

// Lets the GUI's event loop run what the refresher's thread hands to the main thread.
void InstallMainThreadHook();
