// The live chart as the other windows see it. Its window is built into a
// module of its own, loaded when the chart is first asked for, so that the
// chart library and the OpenGL libraries under it are not loaded at start-up.
#pragma once

#include <functional>
#include <memory>

class IDialogs;
class QWidget;
class TSerialDataModule;

class IChartWindow {
public:
    virtual ~IChartWindow() = default;

    // Shows the chart modally over `owner`.
    virtual int Open(QWidget& owner) = 0;
    // Starts a datalog in a new file of the log folder, or stops the one running.
    virtual void ToggleRecording() = 0;
    virtual bool Recording() const = 0;
    // Told each time a datalog starts or stops; an empty function stops telling.
    virtual void SetRecordingObserver(std::function<void(bool recording)> observer) = 0;
};

using TChartWindowFactory = std::function<std::unique_ptr<IChartWindow>(TSerialDataModule&, IDialogs&)>;

// The function the chart module exports under this name.
using TCreateChartWindow = IChartWindow* (*)(TSerialDataModule& table, IDialogs& dialogs);
inline constexpr const char* CreateChartWindowSymbol = "VqpCreateChartWindow";
