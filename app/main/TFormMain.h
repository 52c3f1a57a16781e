// The main window: the menu page with the five commands on function keys,
// the menu bar, the language buttons and the status bar that tells whether
// the ECU is connected and on which port, or else which file the values come
// from. Closing it ends the program.
#pragma once

#include "app/TDialogs.h"
#include "app/chart/IChartWindow.h"
#include "platform/DynamicLibrary.h"
#include "platform/HostWindows.h"

#include <QMainWindow>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Ui {
class TFormMain;
}
class QButtonGroup;
class QLabel;
class QToolButton;
class TFileComparison;
class TFormConfig;
class TQorRegistryData;
class TQtTranslations;
class TRecentFilesMenu;
class TRestorePointMenu;
class TSerialDataModule;
class TValuesSource;

// The libraries the main window loads from the program's folder.
struct TMainWindowSetup {
    std::string languageLibrary = "Dizionario\\Languages.dll";
    std::string resourceLibrary = "ConfigBase.dll";
    // The live chart's module; a program that links the chart in gives `chartFactory` instead.
    std::string chartModule = "ChartWindow.dll";
    TChartWindowFactory chartFactory{};
};

class TFormMain final : public QMainWindow, public IMessageTarget {
    Q_OBJECT
public:
    // The port names that the link's GetPort indexes.
    static constexpr const char* PortNames[] = {"COM1", "COM2", "COM3", "COM4", "USB"};

    TFormMain(TSerialDataModule& table, IDialogs& dialogs, const TMainWindowSetup& setup);
    ~TFormMain() override;

    void SetFormConfig(TFormConfig* form);
    // Gives the live chart that the menu opens.
    void SetChartSource(std::function<IChartWindow*()> source) { chartSource_ = std::move(source); }
    // Shows the window over the whole available area of its screen, also
    // where no window manager maximises it.
    void ShowFullScreen();

    const TDynamicLibrary* ResourceLibrary() const;
    const std::vector<QToolButton*>& LanguageButtons() const { return languageButtons_; }
    QLabel& StatusPanel(int index) const;
    TRecentFilesMenu& RecentFiles() const { return *recentFiles_; }

    // Stores the language `tag` chose and applies it.
    void ToolButtonLingueClick(int tag);
    void ApplyStoredLanguage();
    // Every interface text of the main window, then of the configuration window.
    void ApplyLanguage();

    LRESULT Perform(unsigned msg, WPARAM wParam, LPARAM lParam) override;
    void WMLinkState(LPARAM state);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetDesignLook();
    void CreateStatusPanels();
    void ConnectActions();
    void LoadLanguageLibrary(const std::string& name);
    void LoadResourceLibrary(const std::string& name);
    // The gap above each language button.
    static int LanguageGap();
    void CreateLanguageButtons();
    void PlaceLanguagePanel();
    void PlaceCommandButtons();
    void LayoutLabels();
    QString Text(int n) const;

    void ActionConfVettExecute();
    void ActionSalvaFileExecute();
    void ActionCaricaFileExecute();
    // False when the user cancelled or the command failed.
    bool RunFileCommand(bool save);
    // Saves into or loads from `fileName` as F2 and F3 do once it is chosen;
    // false when it failed.
    bool TransferFile(bool save, const QString& fileName);
    // After a load that set only part of the ECU's configuration, offers to
    // load the restore point it kept.
    void OfferRestorePointAfterPartialLoad();
    // Whether the values prepared with no ECU may go: they were not changed,
    // or the user saved or discarded them.
    bool PreparedValuesMayGo();
    IDialogs::TButtonTexts ButtonTexts() const;
    void OpenRecentFile(const QString& fileName);
    void ActionCompareExecute();
    // Status panel 1 names the file the values come from while no ECU is connected.
    void ShowValuesSource();
    void ActionConnectExecute();
    // Back to the values prepared without the ECU, after a connect that did
    // not take the ECU's.
    void RestorePrepared(const std::string& prepared, const TValuesSource& source);
    void ActionDisconnectExecute();
    void ActionAboutExecute();
    void ActionChartExecute();

    std::unique_ptr<Ui::TFormMain> ui_;
    TSerialDataModule& table_;
    IDialogs& dialogs_;
    TFormConfig* formConfig_ = nullptr;
    std::function<IChartWindow*()> chartSource_;
    std::string appDir_;
    std::unique_ptr<TQorRegistryData> qorRegistryData_;
    TDynamicLibrary resources_;
    QLabel* statusPanel0_ = nullptr;
    QLabel* statusPanel1_ = nullptr;
    QButtonGroup* languageGroup_ = nullptr;
    std::vector<QToolButton*> languageButtons_;
    // The command buttons' left edge in the scaled design.
    int commandLeft_ = 0;
    std::unique_ptr<TValuesSource> valuesSource_;
    std::unique_ptr<TFileComparison> comparison_;
    TRecentFilesMenu* recentFiles_ = nullptr;
    TRestorePointMenu* restorePoints_ = nullptr;
    std::unique_ptr<TQtTranslations> qtTranslations_;
    std::optional<HostWindows::TRegistration> registration_;
};
