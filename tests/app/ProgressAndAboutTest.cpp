/*
 * Tests the progress window, the about box, escaped-exception reporting and delivery from other
 * threads, each against a program started by the TAppTest fixture. ProgressWindowTest opens the
 * progress window through the user interface and then drives it as the link does: it looks up the
 * target registered as "TFormAttesa" and sends it WM_LINKPROGRESS. AboutBoxTest installs a version
 * source before Start and reads the box inside dialogs.onExec, while the box is executing. Its
 * destructor clears the source again. The last two tests start work or messages from worker
 * threads and keep the event loop turning until their effects show.
 */
#include "tests/app/AppFixture.h"

#include "app/ProgramVersion.h"
#include "app/progress/TAnimation.h"
#include "app/TApplication.h"
#include "app/progress/TFormAttesa.h"
#include "app/progress/TQtUserInterface.h"
#include "device/TSerialDataModule.h"
#include "link/EcuLinkAbi.h"
#include "platform/HostWindows.h"
#include "platform/MainThreadQueue.h"
#include "platform/Screen.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QThread>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

class ProgressWindowTest : public TAppTest {
protected:
    void SetUp() override { Start(); }
    TQtUserInterface& Ui() const { return program->UserInterface(); }
    TFormAttesa& Open()
    {
        // The window is not returned by this call; it is fetched back from the user interface, so
        // it must be registered there by the time the call returns.
        UserInterface().CreateProgressWindow("Caption", "Label", ProgressAnimation);
        return *Ui().ProgressWindow();
    }
    QString Completed() const { return QString::fromStdString(program->Table().Text(20)); }
    // The relative flag picks the mode, as the Step table shows: non-zero adds percent to the
    // current progress ({10,5,1} shows 15), zero sets it ({40,0,0} shows 0). ASSERT_NE here ends
    // only this helper, not the test.
    static void LinkProgress(WPARAM percent, LPARAM relative)
    {
        IMessageTarget* window = HostWindows::Find("TFormAttesa");
        ASSERT_NE(window, nullptr);
        HostWindows::Send(window, WM_LINKPROGRESS, percent, relative);
    }
};

TEST_F(ProgressWindowTest, ThirtyThenARelativeTwentyShowsFifty)
{
    TFormAttesa& window = Open();
    window.SetProgress(30, true);
    LinkProgress(20, 1);
    // 30 set directly, plus a relative 20, gives 30 + 20 = 50.
    EXPECT_EQ(window.Progress(), 50);
    EXPECT_EQ(window.findChild<QLabel*>("LabelCompleted")->text(), "50% " + Completed());
    SaveScreenshot(window, "progress-window");
}

struct Step {
    int start;
    WPARAM percent;
    LPARAM relative;
    int shown;
};

TEST_F(ProgressWindowTest, TheBarStaysWithinNoughtToAHundred)
{
    // Each step has a start, a percent, a relative flag and the expected value. {90,20,1} gives
    // 110, which is clamped to 100. {0,255,0} sets 255, which is also clamped to 100. {40,60,1}
    // adds up to exactly 100.
    const Step steps[] = {{90, 20, 1, 100}, {100, 255, 1, 100}, {0, 255, 0, 100}, {40, 0, 0, 0},
                          {40, 60, 1, 100}, {0, 1000, 0, 100},  {10, 5, 1, 15}};
    TFormAttesa& window = Open();
    for (const Step& step : steps) {
        window.SetProgress(step.start, true);
        LinkProgress(step.percent, step.relative);
        EXPECT_EQ(window.Progress(), step.shown) << step.start << " then " << step.percent;
    }
    // A negative value set directly is clamped up to 0.
    window.SetProgress(-20, true);
    EXPECT_EQ(window.Progress(), 0);
}

TEST_F(ProgressWindowTest, IsRegisteredOnlyWhileItExistsAndPlaysItsAnimation)
{
    EXPECT_EQ(HostWindows::Find("TFormAttesa"), nullptr);
    TFormAttesa& window = Open();
    EXPECT_EQ(HostWindows::Find("TFormAttesa"), &window);
    EXPECT_EQ(UserInterface().FormAttesa(), &window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Caption");
    EXPECT_EQ(window.findChild<QLabel*>("Label")->text(), "Label");
    EXPECT_EQ(window.Progress(), 0);
    EXPECT_TRUE(window.Animate().Active());
    const int first = window.Animate().Frame();
    // Two frame periods plus a 100 ms margin give the animation time for at least one frame step.
    QTest::qWait(TAnimation::FrameMilliseconds * 2 + 100);
    EXPECT_NE(window.Animate().Frame(), first);
    const QSize designed(342, 110);
    // The designed 342 x 110 scales by screen width over DesignScreenWidth, so a screen twice the
    // design width expects 684 x 220.
    EXPECT_EQ(window.size(), designed * ScreenSize().width / DesignScreenWidth);

    UserInterface().DestroyProgressWindow();
    EXPECT_EQ(HostWindows::Find("TFormAttesa"), nullptr);
    EXPECT_EQ(UserInterface().FormAttesa(), nullptr);
}

class AboutBoxTest : public TAppTest {
protected:
    // Clears the version source, so a later test that sets none reads the build's version, as
    // ShowsTheBuildsVersion expects.
    ~AboutBoxTest() override { SetProgramVersionSource(nullptr); }
    // Opens the about box from the menu and reads it while it is shown.
    void ShowAbout()
    {
        // Reading happens in the hook because it runs while the box is executing.
        dialogs.onExec = [this](QDialog& box) {
            title = box.windowTitle();
            product = box.findChild<QLabel*>("ProductName")->text();
            version = box.findChild<QLabel*>("Version")->text();
            hasPicture = !box.findChild<QLabel*>("AboutImage")->pixmap().isNull();
            SaveScreenshot(box, "about-box");
        };
        Main().findChild<QAction*>("ActionAbout")->trigger();
        // Exactly one dialog must have been executed; otherwise the captured fields are not from
        // the about box.
        ASSERT_EQ(dialogs.executed.size(), 1u);
    }
    QString title, product, version;
    bool hasPicture = false;
};

TEST_F(AboutBoxTest, ShowsTheNameTheVersionAndThePicture)
{
    SetProgramVersionSource([] { return std::string("1.0.0.2"); });
    Start();
    ShowAbout();
    EXPECT_EQ(title, Main().windowTitle());
    EXPECT_EQ(product, Main().windowTitle());
    // The label is "Versione:" plus two spaces, the version and one trailing space.
    EXPECT_EQ(version, "Versione:  1.0.0.2 ");
    EXPECT_TRUE(hasPicture);
}

TEST_F(AboutBoxTest, WithoutAVersionOrPicture)
{
    SetProgramVersionSource([] { return std::string(); });
    Start({"Dizionario\\Languages.dll", "NoSuchPictures.dll"});
    ShowAbout();
    // An empty version string is shown as "non disponibile" in the same frame.
    EXPECT_EQ(version, "Versione:  non disponibile ");
    EXPECT_FALSE(hasPicture);
}

TEST_F(AboutBoxTest, ShowsTheBuildsVersion)
{
    Start();
    ShowAbout();
    EXPECT_EQ(version, QStringLiteral("Versione:  %1 ").arg(VQP_VERSION));
}

TEST_F(TAppTest, EscapedExceptionIsShownAndTheProgramGoesOn)
{
    Start();
    // A throw yields false and one message. A std::exception shows its what() text with the error
    // icon; a thrown int shows an empty text. A call that does not throw returns its own result
    // and shows nothing.
    EXPECT_FALSE(DeliverShowingExceptions([]() -> bool { throw std::runtime_error("disk on fire"); }));
    EXPECT_FALSE(DeliverShowingExceptions([]() -> bool { throw 42; }));
    EXPECT_TRUE(DeliverShowingExceptions([] { return true; }));
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, "disk on fire");
    EXPECT_EQ(dialogs.messages[0].icon, TMessageIcon::Error);
    EXPECT_EQ(dialogs.messages[1].text, "");
}

} // namespace

namespace {

TEST_F(TAppTest, RoutinesFromOtherThreadsRunInTheEventLoop)
{
    Start();
    std::atomic<bool> ranOnMainThread = false;
    std::atomic<bool> waited = false;
    std::thread worker([&] {
        auto call = MainThreadQueue().Post([&] { ranOnMainThread = QThread::currentThread() == qApp->thread(); });
        waited = MainThreadQueue().Wait(call);
    });
    // qWaitFor keeps the main event loop running, so the posted routine can run. Joining the
    // worker first would block the loop that its Wait depends on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return waited.load(); }, 5000));
    worker.join();
    EXPECT_TRUE(ranOnMainThread);
}

TEST_F(TAppTest, LinkStateFromAnotherThreadReachesTheWindowOnItsOwnThread)
{
    Start();
    IMessageTarget* window = HostWindows::Find("TFormMain");
    ASSERT_EQ(window, &Main());
    std::thread sender([window] { HostWindows::Send(window, WM_LINKSTATE, 0, 1); });
    sender.join();
    // The sender has already joined, yet the panel is unchanged, so Send from another thread only
    // queues the message.
    EXPECT_EQ(Main().StatusPanel(1).text(), "") << "not handled on the sending thread";
    EXPECT_TRUE(QTest::qWaitFor([this] { return Main().StatusPanel(1).text() == "PORT: USB"; }, 5000));
}

} // namespace
