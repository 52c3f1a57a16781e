// The window of vqp418-maps: the simulated ECU's actuator map in a map grid,
// its breakpoints from the ECU's two axis vectors, the trim per speed column
// below it, and the working point following the engine speed and the
// throttle. Edits are undone and redone with Ctrl+Z and Ctrl+Y; Ctrl+R
// writes back what the ECU held when the editor connected. The status bar
// shows the link; Ctrl+Shift+C connects again after the link was lost.
#pragma once

#include "controls/TParameterLink.h"
#include "controls/map/TQorGrid.h"
#include "platform/HostWindows.h"
#include "platform/TComponent.h"
#include "tools/maps/TCalibratorKeys.h"
#include "tools/maps/TMapHistory.h"
#include "tools/maps/TMapItem.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class TQorMatrix;
class TQorPacketData;
class TQorVector;
class TSerialDataModule;

class TMapEditor : public QWidget, public IMessageTarget, public IMapEditing {
    Q_OBJECT
public:
    // Serial codes of the ECU's map items.
    static constexpr int SpeedAxisCode = 1;
    static constexpr int LoadAxisCode = 2;
    static constexpr int ActuatorMapCode = 3;
    static constexpr int TrimCode = 4;
    static constexpr int MapColumns = 5;
    static constexpr int MapRows = 4;
    // The throttle's byte in the live-data packet, 0 closed to 255 wide open.
    static constexpr int ThrottlePacketOffset = 2;

    // `table` is connected and outlives the window.
    explicit TMapEditor(TSerialDataModule& table, QWidget* parent = nullptr);
    ~TMapEditor() override;

    TQorGrid* Grid() const { return grid_; }
    TQorGrid* TrimGrid() const { return trimGrid_; }
    TQorMatrix* Map() const { return map_; }
    TQorMatrix* Trim() const { return trim_; }
    TQorVector* SpeedAxis() const { return speedAxis_; }
    TQorVector* LoadAxis() const { return loadAxis_; }
    // The engine speed in hundreds of RPM, as the speed axis counts.
    TQorPacketData* SpeedPosition() const { return speed_; }
    TQorPacketData* ThrottlePosition() const { return throttle_; }
    // The link's state as the status bar shows it, and the bar's message.
    QString LinkStateText() const;
    QString StatusMessage() const;
    QString LiveText() const;

    // Reads every map item once from the ECU; the status bar names those it
    // could not read. False when one failed.
    bool LoadFromEcu();
    // Ends the link and connects again, then reads the map items.
    bool Reconnect();
    bool Undo();
    bool Redo();
    // Writes back what the ECU held when the editor connected, as one edit.
    bool BackToConnectValues();

    LRESULT Perform(unsigned msg, WPARAM wParam, LPARAM lParam) override;
    bool MayWrite() override;
    void PasteRefused(const QString& bad) override;
    void WriteFailed() override;
    void NotRead(const QString& item) override;

private:
    enum TItem : std::size_t { ItemMap, ItemSpeedAxis, ItemLoadAxis, ItemTrim, ItemCount };

    QString Text(int n) const;
    // Undoes (or redoes) the last edit, telling the user when there is none or it failed.
    bool StepHistory(bool undoing);
    void ApplyTexts();
    void ShowLiveValues();
    void ShowLinkState();
    void ShowMessage(const QString& text);
    void ScheduleRecord();
    // The restore point of the configuration and the map items, as a connect keeps one.
    void KeepRestorePoint();
    void LookOfCell(TItem item, int row, int col, TQorGrid::TCellLook& look) const;

    TSerialDataModule& table_;
    TComponent owner_{nullptr};
    TQorMatrix* map_;
    TQorVector* speedAxis_;
    TQorVector* loadAxis_;
    TQorMatrix* trim_;
    TQorPacketData* speed_;
    TQorPacketData* throttle_;
    TParameterLink engineSpeed_;
    std::vector<std::unique_ptr<TMapItem>> items_;
    std::vector<std::unique_ptr<TParameterLink>> itemLinks_;
    std::vector<bool> readable_;
    // What each item held when first read after the connect.
    std::vector<std::optional<TMapItem::TValues>> connectValues_;
    std::unique_ptr<TMapHistory> history_;
    bool recordPending_ = false;
    TQorGrid* grid_;
    TQorGrid* trimGrid_;
    QLabel* caption_;
    QLabel* trimCaption_;
    QLabel* live_;
    QLabel* help_;
    QLabel* linkState_;
    QLabel* message_;
    std::optional<HostWindows::TRegistration> registration_;
};

// Lets the GUI's event loop run what the refresher's thread hands to the main thread.
void InstallMainThreadHook();
