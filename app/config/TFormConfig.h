// The vehicle configuration window, opened from the main window with F1:
// three pages of controls bound to the ECU's parameters, each change written
// at once, and the live values with their band lamps below. The link
// library reaches it as "TFormConfig" for as long as it exists.
#pragma once

#include "device/IConfigWindow.h"
#include "platform/HostWindows.h"

#include <QDialog>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class IDialogs;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class IChartWindow;
class TLamp;
class TQorCheckBox;
class TQorComboBox;
class TQorLabel;
class TSerialDataModule;
class TValueEditEx;

class TFormConfig final : public QDialog, public IMessageTarget, public IConfigWindow {
    Q_OBJECT
public:
    // `parent` is the main window, whose connect, disconnect and language
    // commands the pop-up menu offers.
    TFormConfig(QWidget* parent, TSerialDataModule& table, IDialogs& dialogs);
    ~TFormConfig() override;

    // Every interface text of this window; combo lists keep their choice.
    void ApplyLanguage();
    void UpdateOptionVisibility();
    void WMLinkState(LPARAM state);
    // Gives the live chart that F6 opens and whose datalog F7 starts and stops.
    void SetChartSource(std::function<IChartWindow*()> source) { chartSource_ = std::move(source); }
    // The chart once it exists, whose recording the status bar shows; null for none.
    void SetFormChart(IChartWindow* chart);

    QTabWidget& PageControl() const { return *pageControl_; }
    QLabel& LabelLimite() const { return *labelLimite_; }
    QMenu& PopupMenuConfig() const { return *popupMenu_; }
    QLabel& StatusPanel(int index) const;

    LRESULT Perform(unsigned msg, WPARAM wParam, LPARAM lParam) override;

    void SetLampFill(const std::string& lamp, int percent) override;
    bool IsChecked(const std::string& checkBox) override;
    void SetControlVisible(const std::string& control, bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreatePages();
    QWidget* CreatePage1();
    QWidget* CreatePage2();
    QWidget* CreatePage3();
    void CreateLivePanel();
    void CreateStatusBar();
    void CreatePopupMenu();
    void CreateShortcuts();
    // Shift+F10 and the Menu key open the pop-up menu beside the control at work in `window`.
    void AddMenuKeys(QWidget& window);
    void FitToScreen();
    TQorComboBox* AddCombo(QWidget* page, const char* name, const char* row, int left, int top, int width);
    TValueEditEx* AddEdit(QWidget* page, const char* name, const char* row, int left, int top);
    TQorCheckBox* AddCheckBox(QWidget* page, const char* name, const char* row, int left, int top);
    TQorLabel* AddLiveLabel(const char* name, const char* row, const char* format, int left, int top, int width,
                            int spacing);
    void MakeRing(const std::vector<QWidget*>& ring);
    // Up or Down on a member of a ring; false for any other key.
    bool RingArrowKey(QWidget& member, const QKeyEvent& key);
    void ChangePage(int step);
    void ShowLimitHint(TValueEditEx& edit);
    void ButtonResetClick();
    QString Text(int n) const;
    template <class T> T* Control(const char* name) const;

    TSerialDataModule& table_;
    IDialogs& dialogs_;
    QTabWidget* pageControl_ = nullptr;
    QLabel* labelLimite_ = nullptr;
    QWidget* panelRealTime_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* statusPanel0_ = nullptr;
    QLabel* statusPanel1_ = nullptr;
    QLabel* recordingIndicator_ = nullptr;
    IChartWindow* formChart_ = nullptr;
    std::function<IChartWindow*()> chartSource_;
    QMenu* popupMenu_ = nullptr;
    QPushButton* buttonReset_ = nullptr;
    // The value edits that show the limit hint while they have the focus.
    std::vector<TValueEditEx*> hintedEdits_;
    // Every control of a page's focus ring, with its ring: the arrows move
    // from it to the next member that can take the focus.
    std::map<QObject*, std::vector<QWidget*>> ringMembers_;
    // The band lamps by name: the rules light them at every live packet.
    std::map<std::string, TLamp*, std::less<>> lamps_;
    std::optional<HostWindows::TRegistration> registration_;
};
