/*
 * Drives the main window through its keys, mouse and language buttons, and checks what it shows.
 * The MainWindowTest fixture adds readers for table texts, actions, status panels and link state,
 * plus reading and writing of the stored language. Most tests call Start, sometimes with a setup
 * naming other language and resource libraries, then check the fake `dialogs` for the messages,
 * file dialogs and modal windows the program asked for. Connecting goes through the simulated link
 * library, steered by environment variables. Several tests reset `program` and start again to see
 * what survives.
 */
#include "tests/app/AppFixture.h"

#include "app/config/TFormConfig.h"
#include "device/TSerialDataModule.h"
#include "link/EcuLink.h"
#include "link/EcuLinkAbi.h"
#include "link/TDataRefresher.h"
#include "link/TQorConnection.h"
#include "params/TQorNumber.h"
#include "platform/HostWindows.h"
#include "platform/Screen.h"
#include "storage/TQorRegistryData.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace {

// A language library whose texts read "L<language> T<number>", as the expectations below show,
// with three languages.
const TMainWindowSetup ThreeLanguages{"app_ThreeLanguages.dll", "ConfigBase.dll"};
// Names of libraries the tests expect not to be found, so the window falls back to one button and
// its design texts.
const TMainWindowSetup NoLibraries{"Dizionario\\NoSuchLanguages.dll", "NoSuchPictures.dll"};

class MainWindowTest : public TAppTest {
protected:
    // Text number n from the table in the current language.
    QString Text(int n) const { return QString::fromStdString(program->Table().Text(n)); }
    // Dereferences the lookup, so `name` must be the object name of an action in the main window.
    QAction& Action(const char* name) const { return *Main().findChild<QAction*>(name); }
    // Text of status panel `index`: 0 shows the link state, 1 the port or the file.
    QString Panel(int index) const { return Main().StatusPanel(index).text(); }
    // Stays true after a disconnect, since the library is not unloaded then.
    bool LinkLoaded() const { return program->Table().QorConnection().DllLoaded(); }
    bool Connected() const
    {
        // Link() is empty before any connect, so it is tested before asking the link library.
        TQorConnection& connection = program->Table().QorConnection();
        // The lock is held while both the pointer and the link's state are read.
        std::lock_guard lock(connection.LinkLock());
        return connection.Link() && EcuLink::IsConnected(connection.Link());
    }
    // The top of every language button, in order.
    std::vector<int> ButtonTops() const
    {
        // Tops in button order, to compare with the expected layout.
        std::vector<int> tops;
        for (QToolButton* button : Main().LanguageButtons())
            tops.push_back(button->y());
        return tops;
    }
    static int StoredLanguage()
    {
        // A missing value reads as 99, not 0, so "never stored" cannot pass for the first
        // language.
        TQorRegistryData settings(nullptr);
        settings.SetKeyName("software\\qor srl\\VQP418");
        settings.SetIntegerDataList({"Language=99"});
        settings.LoadData();
        settings.SetKeyName("");
        return settings.GetIntData("Language");
    }
    static void StoreLanguage(int language)
    {
        // Writes `language` under the same key StoredLanguage reads, so the next Start opens in
        // it.
        TQorRegistryData settings(nullptr);
        settings.SetKeyName("software\\qor srl\\VQP418");
        settings.SetIntegerDataList({"Language=0"});
        settings.SetIntData("Language", language);
        settings.SaveData();
    }
    // The configuration window's caption in the language chosen, not its design text.
    void ExpectConfigurationCaptionTranslated(const TFormConfig& config, const char* why) const
    {
        // The caption must be text 3 of the chosen language.
        EXPECT_EQ(config.windowTitle(), Text(3)) << why;
        // Not the design text, which would mean the window was made before the language was
        // applied.
        EXPECT_NE(config.windowTitle(), "Configurazione vettura") << why;
    }
    void SetRow(const char* name, double value)
    {
        TQorNumber* row = program->Table().Number(name);
        // An ASSERT here ends only SetRow, not the calling test.
        ASSERT_NE(row, nullptr) << name;
        ASSERT_TRUE(row->SetData(value)) << name;
    }
};

// The gap between language buttons on this screen.
int Gap()
{
    // Scales a 20 px gap by the screen's width over the design width, rounding down; at a width of
    // 800 the tests expect 20.
    return ScreenSize().width * 20 / DesignScreenWidth;
}

TEST_F(MainWindowTest, FillsTheWholeScreen)
{
    Start();
    // The window covers the screen's available area and the full screen size.
    EXPECT_EQ(Main().geometry(), Main().screen()->availableGeometry());
    EXPECT_EQ(Main().size(), QSize(ScreenSize().width, ScreenSize().height));
    // The language column keeps to the right-hand edge.
    const QWidget& panel = *Main().findChild<QWidget*>("PanelLingue");
    // The panel's right edge, mapped into the window, is the window's own right edge.
    EXPECT_EQ(panel.mapTo(&Main(), QPoint(panel.width(), 0)).x(), Main().width());
}

TEST_F(MainWindowTest, OneButtonPerLanguageWithItsPictureAndHint)
{
    Start();
    const auto& buttons = Main().LanguageButtons();
    // The default setup offers five languages.
    ASSERT_EQ(buttons.size(), 5u);
    const QString names[] = {"Italiano", "English", "Deutsch", "Français", "Español"};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i]->objectName(), QStringLiteral("ButtonLingua%1").arg(i));
        // Each button sits one gap below the one above it. With a gap of 20, the tops are 20, 95,
        // 170, 245 and 320.
        EXPECT_EQ(buttons[i]->y(), (Gap() + 55) * static_cast<int>(i) + Gap());
        EXPECT_EQ(buttons[i]->size(), QSize(55, 55));
        EXPECT_FALSE(buttons[i]->icon().isNull());
        EXPECT_EQ(buttons[i]->toolTip(), names[i]);
        // Only the stored language, the first in a fresh setting, starts pressed.
        EXPECT_EQ(buttons[i]->isChecked(), i == 0) << "the stored language is pressed";
    }
    EXPECT_FALSE(QApplication::windowIcon().isNull());
}

TEST_F(MainWindowTest, ThreeLanguagesSitAtTheirTopsWithHintsWithoutTheFirstAmpersand)
{
    Start(ThreeLanguages);
    const int gap = Gap();
    // The same rule as for five buttons, here for three.
    EXPECT_EQ(ButtonTops(), (std::vector<int>{gap, 55 + 2 * gap, 110 + 3 * gap}));
    // On an 800 wide screen the scaled gap is exactly 20.
    if (ScreenSize().width == 800) {
        EXPECT_EQ(ButtonTops(), (std::vector<int>{20, 95, 170}));
    }
    const auto& buttons = Main().LanguageButtons();
    EXPECT_EQ(buttons[0]->toolTip(), "Uno");
    EXPECT_EQ(buttons[1]->toolTip(), "Due");
    // Only the first ampersand is dropped; the later ones stay in the hint.
    EXPECT_EQ(buttons[2]->toolTip(), "Tre & &tre");
    const int scrollWidth = Main().findChild<QScrollArea*>("ScrollLingue")->width();
    // Each button is centred in the scroll area, rounding down: (width - 55) / 2.
    for (QToolButton* button : buttons)
        EXPECT_EQ(button->x(), (scrollWidth - 55) / 2);
    // Language 0, text 1 of the three-language library.
    EXPECT_EQ(Main().windowTitle(), "L0 T1");
}

TEST_F(MainWindowTest, WithoutLanguageAndResourceLibrariesOneBareButton)
{
    Start(NoLibraries);
    // Without libraries there is one button, without a picture, and no resource library.
    ASSERT_EQ(Main().LanguageButtons().size(), 1u);
    EXPECT_TRUE(Main().LanguageButtons()[0]->icon().isNull());
    EXPECT_EQ(Main().ResourceLibrary(), nullptr);
    // The design texts are shown as they are.
    EXPECT_EQ(Main().windowTitle(), "QOR VQP418 - Configurazione centralina");
    EXPECT_EQ(Main().findChild<QLabel*>("LabelConfVettura")->text(), "Configurazione vettura");
    // The commands work without any text.
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(Panel(1), "PORT: USB");
}

TEST_F(MainWindowTest, ChosenLanguageIsStoredAtOnceAndShownPressed)
{
    Start(ThreeLanguages);
    // The third button, language 2.
    QToolButton* third = Main().LanguageButtons()[2];
    QTest::mouseClick(third, Qt::LeftButton);
    // Read back from the settings before the program is destroyed.
    EXPECT_EQ(StoredLanguage(), 2) << "stored before the window goes";
    EXPECT_EQ(Main().windowTitle(), "L2 T1");
    EXPECT_EQ(Main().findChild<QLabel*>("LabelConfVettura")->text(), "L2 T3");
    EXPECT_EQ(Action("ActionConnect").text(), "L2 T14");
    EXPECT_TRUE(third->isChecked());
    EXPECT_FALSE(Main().LanguageButtons()[0]->isChecked());

    // A new program reads the stored language on start.
    program.reset();
    Start(ThreeLanguages);
    EXPECT_EQ(Main().windowTitle(), "L2 T1");
    EXPECT_TRUE(Main().LanguageButtons()[2]->isChecked());
}

TEST_F(MainWindowTest, TabAndSpacePickALanguageWithoutTheMouse)
{
    Start(ThreeLanguages);
    const auto& buttons = Main().LanguageButtons();
    QToolButton* second = buttons[1];
    // Reads the focus at each call, not once.
    const auto focused = [] { return QApplication::focusWidget(); };
    // Tab enters the group at the pressed language; the arrows move within it.
    for (int i = 0; i < 20 && std::find(buttons.begin(), buttons.end(), focused()) == buttons.end(); ++i)
        QTest::keyClick(focused() ? focused() : &Main(), Qt::Key_Tab);
    // Tab lands on the pressed button, the first one, and not on whichever button comes first in
    // tab order.
    ASSERT_EQ(focused(), buttons[0]);
    // Down moves the focus within the group without choosing.
    QTest::keyClick(focused(), Qt::Key_Down);
    ASSERT_EQ(focused(), second);
    // Space chooses the focused button, which stores and applies its language.
    QTest::keyClick(second, Qt::Key_Space);
    EXPECT_EQ(StoredLanguage(), 1);
    EXPECT_EQ(Main().windowTitle(), "L1 T1");
    EXPECT_TRUE(second->isChecked());
}

TEST_F(MainWindowTest, CtrlCConnectsAndTheStatusBarShowsThePort)
{
    Start();
    // Text 10 stands for the disconnected state and text 9, below, for the connected one.
    EXPECT_EQ(Panel(0), Text(10));
    EXPECT_TRUE(Action("ActionConnect").isEnabled());
    EXPECT_FALSE(Action("ActionDisconnect").isEnabled());

    // Connect with Ctrl+C. No message means it succeeded.
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(Panel(0), Text(9));
    EXPECT_EQ(Panel(1), "PORT: USB");
    EXPECT_FALSE(Action("ActionConnect").isEnabled());
    EXPECT_TRUE(Action("ActionDisconnect").isEnabled());
    // The progress window shown while connecting is gone once the connect ends.
    EXPECT_EQ(HostWindows::Find("TFormAttesa"), nullptr) << "the progress window went with the connect";

    // Ctrl+D disconnects. The port panel empties and the actions swap back.
    Press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Panel(0), Text(10));
    EXPECT_EQ(Panel(1), "");
    EXPECT_TRUE(Action("ActionConnect").isEnabled());
    EXPECT_FALSE(Action("ActionDisconnect").isEnabled());
    EXPECT_FALSE(Connected());
    EXPECT_TRUE(LinkLoaded()) << "the library stays loaded";
}

TEST_F(MainWindowTest, CtrlDDoesNothingBeforeTheLinkIsUp)
{
    Start();
    // Ctrl+D with no link changes nothing and shows nothing.
    Press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_FALSE(Connected());
    EXPECT_TRUE(Action("ActionConnect").isEnabled());
    EXPECT_EQ(Panel(0), Text(10));
}

TEST_F(MainWindowTest, AnEcuPortHeldByAnotherProgramIsSaidSoAndAFreedPortConnects)
{
    // Another program holds the port as the simulated library documents it.
    const int other = ::open((dir / "eeprom.bin.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // LOCK_NB makes the lock fail at once instead of waiting; the test needs it held before Start.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    Start();
    Press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The message combines text 16, text 265 for the busy port, and the C01 code.
    EXPECT_EQ(dialogs.messages[0].text, Text(16) + "\n" + Text(265) + "\n(ERR.CODE: C01)");
    EXPECT_EQ(dialogs.messages[0].icon, TMessageIcon::Error);
    // After the failure the library is unloaded again.
    EXPECT_FALSE(LinkLoaded());
    EXPECT_EQ(Panel(0), Text(10));

    ::close(other);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(Connected());
    // The second connect adds no new message.
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(MainWindowTest, ForeignEcuGivesTheC01Box)
{
    // The simulated library reports this identity, which the connect refuses as another ECU's.
    SetEnv("SERQOR_SIM_IDENT", "0125000000000000");
    Start();
    Press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The same C01 box as for a busy port, but naming text 17.
    EXPECT_EQ(dialogs.messages[0].text, Text(16) + "\n" + Text(17) + "\n(ERR.CODE: C01)");
    // The box is captioned with the main window's title.
    EXPECT_EQ(dialogs.messages[0].caption, Main().windowTitle());
    EXPECT_EQ(dialogs.messages[0].icon, TMessageIcon::Error);
    EXPECT_FALSE(LinkLoaded()) << "unloaded again";
    EXPECT_TRUE(Action("ActionConnect").isEnabled());
    EXPECT_EQ(Panel(0), Text(10));
}

TEST_F(MainWindowTest, F4DoesNothing)
{
    Start();
    // The button F4 would use is hidden, and F4 shows, saves, opens and connects nothing.
    EXPECT_FALSE(Main().findChild<QPushButton*>("BitBtnRiprogramma")->isVisible());
    Press(Qt::Key_F4);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.executed.empty());
    EXPECT_TRUE(dialogs.saveSetups.empty());
    EXPECT_TRUE(dialogs.openSetups.empty());
    EXPECT_FALSE(Connected());
    EXPECT_TRUE(Main().isVisible());
}

TEST_F(MainWindowTest, F1ShowsTheConfigurationWindowWithTheRefresherRunning)
{
    Start();
    Press(Qt::Key_C, Qt::ControlModifier);
    // Read inside onExec, while the configuration window is shown.
    bool enabledWhileShown = false;
    QSize shownSize;
    dialogs.onExec = [&](QDialog& dialog) {
        enabledWhileShown = program->Table().DataRefresher().Enabled();
        shownSize = dialog.size();
        SaveScreenshot(dialog, "config-window");
    };
    Press(Qt::Key_F1);
    EXPECT_EQ(dialogs.executed, std::vector<QString>{"FormConfig"});
    EXPECT_TRUE(enabledWhileShown);
    // The configuration window is shown as large as the screen.
    EXPECT_EQ(shownSize, QSize(ScreenSize().width, ScreenSize().height));
    // The worker stops once its pass under way is done.
    TDataRefresher& refresher = program->Table().DataRefresher();
    // Waits up to 300 × 10 ms, 3 s in all, for the worker to end its pass after the window closes.
    for (int wait = 0; wait < 300 && refresher.Enabled(); ++wait)
        QTest::qWait(10);
    EXPECT_FALSE(refresher.Enabled());
    EXPECT_EQ(program->FormConfig().windowTitle(), Text(3));
}

TEST_F(MainWindowTest, F2SavesAndF3LoadsTheConfigurationBackIntoTheEcu)
{
    Start();
    Press(Qt::Key_C, Qt::ControlModifier);
    // Written to the ECU through the link, so EcuBytes reflects them.
    SetRow("TIPO_CAMBIO", 1);
    SetRow("POSIZIONE_DEFAULT", 110);
    SetRow("GiriCutOff", 1800);
    const std::vector<int> saved = EcuBytes();
    const std::filesystem::path file = dir / "vehicle.omx";

    dialogs.saveAnswer = QString::fromStdString(file.string());
    // The save dialog's answer is the path, so F2 writes the file there.
    Press(Qt::Key_F2);
    ASSERT_TRUE(std::filesystem::exists(file));
    ASSERT_EQ(dialogs.saveSetups.size(), 1u);
    EXPECT_EQ(dialogs.saveSetups[0].filter, "File : (*.omx)");
    EXPECT_EQ(dialogs.saveSetups[0].defaultSuffix, "omx");
    // The save dialog starts in the Configurazioni folder.
    EXPECT_TRUE(dialogs.saveSetups[0].startFolder.endsWith("/Configurazioni"));

    // Different values, so a successful load is visible in the bytes.
    SetRow("TIPO_CAMBIO", 0);
    SetRow("POSIZIONE_DEFAULT", 60);
    SetRow("GiriCutOff", 1500);
    // Confirms the ECU really changed before loading the file back.
    ASSERT_NE(EcuBytes(), saved);

    // F3 opens the file just saved.
    dialogs.openAnswer = dialogs.saveAnswer;
    Press(Qt::Key_F3);
    ASSERT_EQ(dialogs.openSetups.size(), 1u);
    // The open dialog's filter is checked character for character, like the save dialog's.
    EXPECT_EQ(dialogs.openSetups[0].filter, "File: (*.omx)");
    EXPECT_EQ(EcuBytes(), saved);
    EXPECT_TRUE(dialogs.messages.empty());
    // After a load, the refresher is stopped and no progress window is left.
    EXPECT_FALSE(program->Table().DataRefresher().Enabled());
    EXPECT_EQ(HostWindows::Find("TFormAttesa"), nullptr);
}

TEST_F(MainWindowTest, CancelledFileDialogsDoNothing)
{
    Start();
    // With no answers set, both fake file dialogs are cancelled.
    Press(Qt::Key_F2);
    Press(Qt::Key_F3);
    EXPECT_EQ(dialogs.saveSetups.size(), 1u);
    EXPECT_EQ(dialogs.openSetups.size(), 1u);
    EXPECT_TRUE(dialogs.messages.empty());
    // No wait cursor is left behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Cancelling wrote nothing: only the settings folder is in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "only the settings folder";
}

TEST_F(MainWindowTest, LinkStateNamesThePortAndIgnoresOtherStates)
{
    std::string error;
    // This link library reports the port named in APP_FAKE_PORT.
    program = TProgram::Create(dialogs, {}, error, "app_PortLink.dll");
    ASSERT_NE(program, nullptr) << error;
    Main().ShowFullScreen();
    ASSERT_TRUE(program->Table().QorConnection().LoadDll());
    const std::pair<const char*, QString> cases[] = {
        {"0", "PORT: COM1"}, {"2", "PORT: COM3"}, {"4", "PORT: USB"}, {"5", "PORT: USB"}, {"7", "PORT: USB"}, {"-1", "PORT: USB"}};
    for (const auto& [port, shown] : cases) {
        SetEnv("APP_FAKE_PORT", port);
        // State 1 names the port, read again on each message.
        Main().Perform(WM_LINKSTATE, 0, 1);
        EXPECT_EQ(Panel(1), shown) << port;
    }
    // State 2 leaves the panel and the actions as they were.
    Main().Perform(WM_LINKSTATE, 0, 2);
    EXPECT_EQ(Panel(1), "PORT: USB");
    EXPECT_FALSE(Action("ActionConnect").isEnabled());
    // State 0 clears the port and enables Connect again.
    Main().Perform(WM_LINKSTATE, 0, 0);
    EXPECT_EQ(Panel(1), "");
    EXPECT_TRUE(Action("ActionConnect").isEnabled());
    // Removed so that no later test sees the fake port.
    unsetenv("APP_FAKE_PORT");
}

TEST_F(MainWindowTest, LabelsShareOneLeftBetweenTheButtonsAndTheLanguages)
{
    Start();
    // The labels next to the buttons share one left edge.
    const char* const names[] = {"LabelMenu", "LabelConfVettura", "LabelDownLoadFile", "LabelLoadFile", "LabelUscita"};
    const QWidget& panel = *Main().findChild<QWidget*>("PanelLingue");
    const int buttonsRight = Main().findChild<QPushButton*>("BitBtnConfig")->geometry().right();
    const int left = Main().findChild<QLabel*>("LabelMenu")->x();
    for (const char* name : names) {
        const QLabel& label = *Main().findChild<QLabel*>(name);
        EXPECT_EQ(label.x(), left) << name;
        // They start right of the buttons' right edge and end before the language panel.
        EXPECT_GT(label.x(), buttonsRight) << name;
        EXPECT_LE(label.geometry().right(), panel.x()) << name;
        // Each label is wide enough for its whole text in one line.
        EXPECT_GE(label.width(), label.fontMetrics().horizontalAdvance(label.text())) << name;
    }
}

// Keeps a window from painting: the user is quicker than the screen.
class TPaintHold final : public QObject {
public:
    // Swallows every Paint event, so the window never paints while this filter is installed.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Paint; }
};

// Start-up leaves the configuration window for after the main window's first
// paint; a key or a click that comes before that paint still finds it, in the
// language chosen, and does what it always did.
TEST_F(MainWindowTest, AnActBeforeTheFirstPaintIsHandledAsEver)
{
    // An act opens the configuration window, or else its pop-up menu.
    struct TAct {
        // Shown in failure messages.
        const char* name;
        // The key or click, sent before any paint.
        std::function<void()> perform;
        // True if the act runs the window; false if it only opens the pop-up menu.
        bool opensWindow;
    };
    // Three ways in, each tried on its own fresh program.
    const TAct acts[] = {
        {"F1", [this] { Press(Qt::Key_F1); }, true},
        {"Shift+F10", [this] { Press(Qt::Key_F10, Qt::ShiftModifier); }, false},
        {"right click", [this] { QTest::mouseClick(Main().windowHandle(), Qt::RightButton, {}, QPoint(100, 300)); }, false},
    };
    // English is stored, so a caption in the design language would show.
    StoreLanguage(1);
    for (const TAct& act : acts) {
        // A fresh program for each act, so no earlier act has made the window.
        program.reset();
        dialogs.executed.clear();
        std::string error;
        program = TProgram::Create(dialogs, {}, error);
        ASSERT_NE(program, nullptr) << error;
        // The filter goes on before the window is shown, so the first paint never comes.
        TPaintHold hold;
        Main().installEventFilter(&hold);
        Main().ShowFullScreen();
        QApplication::setActiveWindow(&Main());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
        // Time for any queued start-up work; the configuration window must still not exist.
        QTest::qWait(50);
        ASSERT_EQ(Main().findChild<TFormConfig*>(), nullptr) << act.name << ": made before any paint";

        act.perform();
        // The act made the window on demand.
        ASSERT_NE(Main().findChild<TFormConfig*>(), nullptr) << act.name;
        TFormConfig& config = program->FormConfig();
        ExpectConfigurationCaptionTranslated(config, act.name);
        if (act.opensWindow) {
            EXPECT_EQ(dialogs.executed, std::vector<QString>{"FormConfig"});
        } else {
            EXPECT_TRUE(config.PopupMenuConfig().isVisible()) << act.name;
            // Closed so the next program starts without a popup open.
            config.PopupMenuConfig().close();
        }
        // Removed before `hold` goes out of scope at the end of the iteration.
        Main().removeEventFilter(&hold);
    }
}

TEST_F(MainWindowTest, TheConfigurationWindowFollowsTheFirstPaintUnaskedInTheLanguageChosen)
{
    // English stored, to tell the translated caption from the design text.
    StoreLanguage(1);
    Start();
    // Start lets the first paint happen, after which the window exists without any act.
    ExpectConfigurationCaptionTranslated(*Main().findChild<TFormConfig*>(), "unasked");
    // Right clicks go to the program's own handler, which opens the configuration menu.
    EXPECT_EQ(Main().contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(MainWindowTest, ClosingWhileConnectedLeavesNoWindowToMessage)
{
    Start();
    SaveScreenshot(Main(), "main-window-start");
    // Connected before closing.
    Press(Qt::Key_C, Qt::ControlModifier);
    SaveScreenshot(Main(), "main-window");
    // F5 closes the main window while the link is up.
    Press(Qt::Key_F5);
    EXPECT_FALSE(Main().isVisible());
    // Destroying the program must leave none of its windows registered.
    program.reset();
    EXPECT_EQ(HostWindows::Find("TFormMain"), nullptr);
    EXPECT_EQ(HostWindows::Find("TFormConfig"), nullptr);
}

} // namespace
