// The running program: the device table, the user interface and the two
// windows, created in that order (the second right after the first one's
// first paint) and taken down in an order that lets no message reach a
// window that is gone.
#pragma once

#include "app/main/TFormMain.h"
#include "app/chart/IChartWindow.h"
#include "platform/DynamicLibrary.h"

#include <memory>
#include <string>

class IDialogs;
class TAfterFirstPaint;
class TFormConfig;
class TQtUserInterface;
class TSerialDataModule;

class TProgram {
public:
    // Null, with the reason in `error`, when the device table does not load.
    // A non-empty `linkLibrary` replaces the ECU link library's name.
    static std::unique_ptr<TProgram> Create(IDialogs& dialogs, const TMainWindowSetup& setup, std::string& error,
                                            const std::string& linkLibrary = {});
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    TSerialDataModule& Table() const { return *table_; }
    TFormMain& FormMain() const { return *formMain_; }
    // Made right after the main window's first paint, or at once when wanted earlier.
    TFormConfig& FormConfig();
    // The live chart, made the first time it is wanted, from its module unless the setup
    // gives a factory; null, with the reason shown, when the module does not load.
    IChartWindow* FormChart();
    TQtUserInterface& UserInterface() const { return *ui_; }

private:
    explicit TProgram(IDialogs& dialogs);
    void CreateFormConfig();
    std::unique_ptr<IChartWindow> MakeChartWindow();
    void ShowChartError(const std::string& reason);

    IDialogs& dialogs_;
    std::unique_ptr<TQtUserInterface> ui_;
    std::unique_ptr<TSerialDataModule> table_;
    std::unique_ptr<TFormMain> formMain_;
    std::unique_ptr<TFormConfig> formConfig_;
    std::string chartModuleName_;
    TChartWindowFactory chartFactory_;
    TDynamicLibrary chartModule_;
    // Shown over the main or the configuration window: it goes first.
    std::unique_ptr<IChartWindow> formChart_;
    std::unique_ptr<TAfterFirstPaint> afterFirstPaint_;
};
