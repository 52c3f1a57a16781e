// The live chart and the datalog in the running program, against the
// simulated ECU: F6 and the main menu open it, one point per series for each
// packet, hidden series, pause, recording and review of a log.
#include "app/TFormChart.h"
#include "link/TDataRefresher.h"
#include "params/TQorPacketData.h"
#include "tests/app/ConfigFixture.h"

#include <QAction>
#include <QCategoryAxis>
#include <QCheckBox>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QValueAxis>

#include <fstream>
#include <limits>

namespace {

// Engine time at which the simulated engine holds 4000 RPM with the throttle open.
constexpr const char* RevvingMs = "16000";

std::vector<std::string> Lines(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string WithoutTime(const std::string& row)
{
    return row.substr(row.find(','));
}

} // namespace

class ChartTest : public ConfigTest {
protected:
    TFormChart& Chart() const { return program->FormChart(); }
    // The engine frozen at `engineMs`, the ECU connected.
    void StartConnected(const char* engineMs)
    {
        if (engineMs)
            SetEnv("SERQOR_SIM_TIME_MS", engineMs);
        Start();
        Connect();
    }
    // Shows the chart as F6 does, without its modal loop.
    void ShowChart()
    {
        PrepareFullScreen(Chart());
        Chart().show();
        QApplication::setActiveWindow(&Chart());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Chart()));
    }
    bool WaitForPackets(long more)
    {
        const long until = Chart().Packets() + more;
        return WaitFor([&] { return Chart().Packets() >= until; });
    }
    int Points(TFormChart::TSeries series) const { return static_cast<int>(Chart().Series(series).count()); }
    void ExpectOnePointPerPacket(const std::vector<TFormChart::TSeries>& shown)
    {
        for (const TFormChart::TSeries series : shown)
            EXPECT_EQ(Points(series), Chart().Packets()) << Chart().Series(series).objectName().toStdString();
    }
    static constexpr TFormChart::TSeries All[] = {TFormChart::Lambda, TFormChart::Speed, TFormChart::Throttle,
                                                  TFormChart::Actuator, TFormChart::Temperature};
};

TEST_F(ChartTest, F6InTheConfigurationWindowAndTheMainMenuOpenTheChart)
{
    StartConnected(nullptr);
    Press(Qt::Key_F6);
    auto* action = Main().findChild<QAction*>(QStringLiteral("ActionChart"));
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(Main().findChild<QMenu*>(QStringLiteral("MenuComunicazione"))->actions().contains(action));
    EXPECT_EQ(action->text(), QStringLiteral("&Grafico in tempo reale"));
    Show();
    Key(Qt::Key_F6);
    EXPECT_EQ(dialogs.executed, (std::vector<QString>{QStringLiteral("FormChart"), QStringLiteral("FormChart")}));
    EXPECT_EQ(Chart().parentWidget(), &Config());
}

TEST_F(ChartTest, EveryPacketGivesOnePointToEveryShownSeriesAndNoneToAHiddenOne)
{
    StartConnected(RevvingMs);
    ShowChart();
    ASSERT_TRUE(WaitForPackets(5));
    Chart().Redraw();
    ExpectOnePointPerPacket({std::begin(All), std::end(All)});
    EXPECT_EQ(Chart().Series(TFormChart::Speed).at(0).y(), Table().LiveValue("VAL_GIRI")->GetDouble());
    EXPECT_GT(Chart().Series(TFormChart::Speed).at(0).y(), 3900);

    QCheckBox& speed = Chart().SeriesCheckBox(TFormChart::Speed);
    QTest::mouseClick(&speed, Qt::LeftButton, {}, QPoint(8, speed.height() / 2));
    EXPECT_FALSE(speed.isChecked());
    ASSERT_TRUE(WaitForPackets(3));
    Chart().Redraw();
    EXPECT_FALSE(Chart().Series(TFormChart::Speed).isVisible());
    EXPECT_EQ(Points(TFormChart::Speed), 0);
    ExpectOnePointPerPacket({TFormChart::Lambda, TFormChart::Throttle, TFormChart::Actuator, TFormChart::Temperature});
    // Shown again, it has the whole window at once.
    QTest::mouseClick(&speed, Qt::LeftButton, {}, QPoint(8, speed.height() / 2));
    ExpectOnePointPerPacket({TFormChart::Speed});
}

TEST_F(ChartTest, PauseStopsThePlotButNotTheLog)
{
    StartConnected(RevvingMs);
    ShowChart();
    QTest::keyClick(&Chart(), Qt::Key_F7);
    ASSERT_TRUE(Chart().Recording());
    EXPECT_TRUE(Chart().RecordingIndicator().isVisible());
    ASSERT_TRUE(WaitForPackets(2));
    QTest::mouseClick(Chart().findChild<QPushButton*>(QStringLiteral("ButtonPause")), Qt::LeftButton);
    ASSERT_TRUE(Chart().Paused());
    Chart().Redraw();
    const int plotted = Points(TFormChart::Lambda);
    const long lines = Chart().Recorder().Lines();
    ASSERT_TRUE(WaitForPackets(3));
    Chart().Redraw();
    EXPECT_EQ(Points(TFormChart::Lambda), plotted);
    EXPECT_GE(Chart().Recorder().Lines(), lines + 3);

    QTest::mouseClick(Chart().findChild<QPushButton*>(QStringLiteral("ButtonPause")), Qt::LeftButton);
    EXPECT_FALSE(Chart().Paused());
    ExpectOnePointPerPacket({std::begin(All), std::end(All)});
}

TEST_F(ChartTest, TheLogMatchesTheCommandLineToolAndOpensAgainWithEveryPoint)
{
    StartConnected(RevvingMs);
    // As F1 does.
    Table().DataRefresher().SetEnabled(true);
    Show();
    QLabel* indicator = Find<QLabel>("RecordingIndicator");
    EXPECT_FALSE(indicator->isVisible());
    Key(Qt::Key_F7);
    ASSERT_TRUE(Chart().Recording()) << (dialogs.messages.empty() ? "" : dialogs.messages[0].text.toStdString());
    EXPECT_TRUE(indicator->isVisible());
    ASSERT_TRUE(WaitFor([&] { return Chart().Recorder().Lines() >= 4; }));
    Key(Qt::Key_F7);
    EXPECT_FALSE(Chart().Recording());
    EXPECT_FALSE(indicator->isVisible());
    const std::filesystem::path file = Chart().Recorder().File();
    EXPECT_EQ(file.parent_path(), dir / "data" / "vqp418" / "logs");
    const std::vector<std::string> log = Lines(file);
    ASSERT_EQ(static_cast<long>(log.size()), Chart().Recorder().Lines() + 1);

    // The tool needs the ECU's port, which one program holds at a time.
    Table().DisconnectEcu(false);
    QProcess cli;
    cli.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vqp418-cli"),
              {QStringLiteral("live"), QStringLiteral("--count"), QStringLiteral("3"), QStringLiteral("--units")});
    ASSERT_TRUE(cli.waitForFinished(20000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const QStringList printed = QString::fromUtf8(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(printed.size(), 4);
    EXPECT_EQ(log[0], printed[0].toStdString());
    for (std::size_t i = 1; i < log.size(); ++i)
        EXPECT_EQ(WithoutTime(log[i]), WithoutTime(printed[1].toStdString())) << log[i];

    Config().close();
    ShowChart();
    dialogs.openAnswer = QString::fromStdString(file.string());
    QTest::mouseClick(Chart().findChild<QPushButton*>(QStringLiteral("ButtonOpenLog")), Qt::LeftButton);
    ASSERT_TRUE(Chart().Reviewing()) << (dialogs.messages.empty() ? "" : dialogs.messages[0].text.toStdString());
    for (const TFormChart::TSeries series : All)
        EXPECT_EQ(Points(series), static_cast<int>(log.size()) - 1);
    // Zoomed in along time, then back out: the values' axes stay.
    const double span = Chart().TimeAxis().max() - Chart().TimeAxis().min();
    QTest::keyClick(&Chart(), Qt::Key_Plus);
    EXPECT_LT(Chart().TimeAxis().max() - Chart().TimeAxis().min(), span);
    QTest::mouseClick(Chart().findChild<QPushButton*>(QStringLiteral("ButtonLive")), Qt::LeftButton);
    EXPECT_FALSE(Chart().Reviewing());
}

TEST_F(ChartTest, ALogPastAnIntOfMillisecondsStillScrolls)
{
    StartConnected(RevvingMs);
    // Near the end of the 32-bit tick: past an int of milliseconds.
    const std::filesystem::path file = dir / "long.csv";
    std::ofstream(file) << "time_ms,VAL_GIRI [RPM]\n0,800\n4000000000,3000\n";
    ShowChart();
    dialogs.openAnswer = QString::fromStdString(file.string());
    QTest::mouseClick(Chart().findChild<QPushButton*>(QStringLiteral("ButtonOpenLog")), Qt::LeftButton);
    ASSERT_TRUE(Chart().Reviewing()) << (dialogs.messages.empty() ? "" : dialogs.messages[0].text.toStdString());
    auto* scrollBar = Chart().findChild<QScrollBar*>(QStringLiteral("LogScrollBar"));
    ASSERT_NE(scrollBar, nullptr);
    EXPECT_EQ(scrollBar->minimum(), 0);
    EXPECT_EQ(scrollBar->maximum(), std::numeric_limits<int>::max());
    scrollBar->setValue(scrollBar->maximum());
    EXPECT_GT(Chart().TimeAxis().min(), 2e6) << "scrolled past the first 24 days";
}

TEST_F(ChartTest, AnUnwritableLogFolderIsNamedAndTheLiveViewGoesOn)
{
    StartConnected(RevvingMs);
    std::ofstream(dir / "blocked") << "a file, not a folder";
    SetEnv("XDG_DATA_HOME", (dir / "blocked").string());
    ShowChart();
    QTest::keyClick(&Chart(), Qt::Key_F7);
    EXPECT_FALSE(Chart().Recording());
    EXPECT_FALSE(Chart().RecordingIndicator().isVisible());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("blocked/vqp418/logs"))) << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(dialogs.messages[0].icon, TMessageIcon::Error);
    ASSERT_TRUE(WaitForPackets(3));
    Chart().Redraw();
    ExpectOnePointPerPacket({std::begin(All), std::end(All)});
}

TEST_F(ChartTest, ScreenshotOfTheEngineRevving)
{
    StartConnected(nullptr);
    ShowChart();
    // The simulated engine idles from 2 s and is at 4000 RPM from 15 s.
    const bool fullRun = std::string_view(VQP_SCREEN) == "800x600";
    ASSERT_TRUE(WaitFor(
        [&] {
            const QLineSeries& speed = Chart().Series(TFormChart::Speed);
            return !fullRun || (speed.count() > 0 && speed.at(speed.count() - 1).y() >= 4000);
        },
        25000));
    if (fullRun)
        QTest::qWait(2500);
    ASSERT_TRUE(WaitForPackets(2));
    Chart().Redraw();
    EXPECT_GT(Points(TFormChart::Lambda), 0);
    SaveScreenshot(Chart(), "chart-window");
}
