// The live chart and the datalog in the running program, against the
// simulated ECU: F6 and the main menu open it, one point per series for each
// packet, hidden series, pause, recording and review of a log.
#include "app/chart/TFormChart.h"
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

// Reads the file line by line without the line ends; a file that cannot be opened gives no lines.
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
    // Drops the first field, the time, but keeps its comma, so rows from separate runs compare on
    // their values alone; a row with no comma makes substr throw.
    return row.substr(row.find(','));
}

} // namespace

// Chart tests on the configuration fixture. Chart() casts the program's chart window to the
// linked-in form, so the cast throws if a test starts the program with another factory.
class ChartTest : public ConfigTest {
protected:
    TFormChart& Chart() const { return dynamic_cast<TFormChart&>(*program->FormChart()); }
    // The engine frozen at `engineMs`, the ECU connected.
    void StartConnected(const char* engineMs)
    {
        // A null time leaves SERQOR_SIM_TIME_MS unset, as the constructor left it, so the
        // simulated engine runs from start-up.
        if (engineMs)
            SetEnv("SERQOR_SIM_TIME_MS", engineMs);
        Start();
        Connect();
    }
    // Shows the chart as F6 does, without its modal loop.
    void ShowChart()
    {
        // Shown without a modal exec, so the test keeps running while packets arrive.
        PrepareFullScreen(Chart());
        Chart().show();
        QApplication::setActiveWindow(&Chart());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Chart()));
    }
    bool WaitForPackets(long more)
    {
        // The target comes from the count at the call, so this waits for `more` new packets, not
        // for a total.
        const long until = Chart().Packets() + more;
        return WaitFor([&] { return Chart().Packets() >= until; });
    }
    int Points(TFormChart::TSeries series) const { return static_cast<int>(Chart().Series(series).count()); }
    void ExpectOnePointPerPacket(const std::vector<TFormChart::TSeries>& shown)
    {
        for (const TFormChart::TSeries series : shown)
            EXPECT_EQ(Points(series), Chart().Packets()) << Chart().Series(series).objectName().toStdString();
    }
    // The five series, for the checks that every one of them must pass.
    static constexpr TFormChart::TSeries All[] = {TFormChart::Lambda, TFormChart::Speed, TFormChart::Throttle,
                                                  TFormChart::Actuator, TFormChart::Temperature};
};

TEST_F(ChartTest, F6InTheConfigurationWindowAndTheMainMenuOpenTheChart)
{
    StartConnected(nullptr);
    // F6 from the main window first, then from the configuration window; each opening is one exec
    // of FormChart.
    Press(Qt::Key_F6);
    auto* action = Main().findChild<QAction*>(QStringLiteral("ActionChart"));
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(Main().findChild<QMenu*>(QStringLiteral("MenuComunicazione"))->actions().contains(action));
    EXPECT_EQ(action->text(), QStringLiteral("&Grafico in tempo reale"));
    Show();
    Key(Qt::Key_F6);
    EXPECT_EQ(dialogs.executed, (std::vector<QString>{QStringLiteral("FormChart"), QStringLiteral("FormChart")}));
    // When opened from the configuration window, the chart is that window's child.
    EXPECT_EQ(Chart().parentWidget(), &Config());
}

TEST_F(ChartTest, EveryPacketGivesOnePointToEveryShownSeriesAndNoneToAHiddenOne)
{
    StartConnected(RevvingMs);
    ShowChart();
    ASSERT_TRUE(WaitForPackets(5));
    // Points are counted only after Redraw, here and in every later check.
    Chart().Redraw();
    ExpectOnePointPerPacket({std::begin(All), std::end(All)});
    // The first speed point equals the live VAL_GIRI value; with the engine frozen at 16 s it is
    // near 4000 RPM, so above 3900.
    EXPECT_EQ(Chart().Series(TFormChart::Speed).at(0).y(), Table().LiveValue("VAL_GIRI")->GetDouble());
    EXPECT_GT(Chart().Series(TFormChart::Speed).at(0).y(), 3900);

    QCheckBox& speed = Chart().SeriesCheckBox(TFormChart::Speed);
    // Clicked 8 pixels in from the left at half height, on the box itself.
    QTest::mouseClick(&speed, Qt::LeftButton, {}, QPoint(8, speed.height() / 2));
    EXPECT_FALSE(speed.isChecked());
    ASSERT_TRUE(WaitForPackets(3));
    Chart().Redraw();
    EXPECT_FALSE(Chart().Series(TFormChart::Speed).isVisible());
    // A hidden series holds no points at all, while the others still get one per packet.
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
    // F7 on the chart starts recording, and the indicator stays visible while it lasts.
    QTest::keyClick(&Chart(), Qt::Key_F7);
    ASSERT_TRUE(Chart().Recording());
    EXPECT_TRUE(Chart().RecordingIndicator().isVisible());
    ASSERT_TRUE(WaitForPackets(2));
    QTest::mouseClick(Chart().findChild<QPushButton*>(QStringLiteral("ButtonPause")), Qt::LeftButton);
    ASSERT_TRUE(Chart().Paused());
    Chart().Redraw();
    const int plotted = Points(TFormChart::Lambda);
    // Taken while paused: from here the plot keeps its count, while the recorder gains at least
    // one line per packet, so three packets give three lines or more.
    const long lines = Chart().Recorder().Lines();
    ASSERT_TRUE(WaitForPackets(3));
    Chart().Redraw();
    EXPECT_EQ(Points(TFormChart::Lambda), plotted);
    EXPECT_GE(Chart().Recorder().Lines(), lines + 3);

    QTest::mouseClick(Chart().findChild<QPushButton*>(QStringLiteral("ButtonPause")), Qt::LeftButton);
    EXPECT_FALSE(Chart().Paused());
    // After resuming, each series again has one point per packet.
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
    // Waits for at least four logged lines before stopping.
    ASSERT_TRUE(WaitFor([&] { return Chart().Recorder().Lines() >= 4; }));
    Key(Qt::Key_F7);
    EXPECT_FALSE(Chart().Recording());
    EXPECT_FALSE(indicator->isVisible());
    const std::filesystem::path file = Chart().Recorder().File();
    // Logs go under XDG_DATA_HOME, here the test's data folder, in vqp418/logs.
    EXPECT_EQ(file.parent_path(), dir / "data" / "vqp418" / "logs");
    const std::vector<std::string> log = Lines(file);
    // One header line sits above the recorded lines.
    ASSERT_EQ(static_cast<long>(log.size()), Chart().Recorder().Lines() + 1);

    // The tool needs the ECU's port, which one program holds at a time.
    Table().DisconnectEcu(false);
    // The command-line tool beside the test program prints a header and three live rows with
    // units, four lines in all.
    QProcess cli;
    cli.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vqp418-cli"),
              {QStringLiteral("live"), QStringLiteral("--count"), QStringLiteral("3"), QStringLiteral("--units")});
    ASSERT_TRUE(cli.waitForFinished(20000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const QStringList printed = QString::fromUtf8(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(printed.size(), 4);
    // Headers must match exactly. Each log row, without its time, is compared with the tool's
    // first row, because the frozen engine gives the same values for each packet.
    EXPECT_EQ(log[0], printed[0].toStdString());
    for (std::size_t i = 1; i < log.size(); ++i)
        EXPECT_EQ(WithoutTime(log[i]), WithoutTime(printed[1].toStdString())) << log[i];

    // The configuration window is closed, so the chart is shown on its own to open the log.
    Config().close();
    ShowChart();
    dialogs.openAnswer = QString::fromStdString(file.string());
    // Opening a log takes the answering dialogs' openAnswer as the chosen file.
    QTest::mouseClick(Chart().findChild<QPushButton*>(QStringLiteral("ButtonOpenLog")), Qt::LeftButton);
    ASSERT_TRUE(Chart().Reviewing()) << (dialogs.messages.empty() ? "" : dialogs.messages[0].text.toStdString());
    for (const TFormChart::TSeries series : All)
        EXPECT_EQ(Points(series), static_cast<int>(log.size()) - 1);
    // Zoomed in along time, then back out: the values' axes stay.
    const double span = Chart().TimeAxis().max() - Chart().TimeAxis().min();
    // Plus zooms in along time, so the axis span must shrink.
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
    // Two rows; the second is at 4,000,000,000 ms, beyond the largest int, 2,147,483,647.
    std::ofstream(file) << "time_ms,VAL_GIRI [RPM]\n0,800\n4000000000,3000\n";
    ShowChart();
    dialogs.openAnswer = QString::fromStdString(file.string());
    QTest::mouseClick(Chart().findChild<QPushButton*>(QStringLiteral("ButtonOpenLog")), Qt::LeftButton);
    ASSERT_TRUE(Chart().Reviewing()) << (dialogs.messages.empty() ? "" : dialogs.messages[0].text.toStdString());
    auto* scrollBar = Chart().findChild<QScrollBar*>(QStringLiteral("LogScrollBar"));
    ASSERT_NE(scrollBar, nullptr);
    EXPECT_EQ(scrollBar->minimum(), 0);
    // The scroll bar spans the whole int range, not the log's milliseconds.
    EXPECT_EQ(scrollBar->maximum(), std::numeric_limits<int>::max());
    scrollBar->setValue(scrollBar->maximum());
    // The time axis is in seconds: 2e6 s is about 23 days, so scrolling to the end must move the
    // view past that point toward the last row at 4e6 s.
    EXPECT_GT(Chart().TimeAxis().min(), 2e6) << "scrolled past the first 24 days";
}

TEST_F(ChartTest, AnUnwritableLogFolderIsNamedAndTheLiveViewGoesOn)
{
    StartConnected(RevvingMs);
    // A plain file sits where the data folder should be, so the log folder under it cannot be
    // made.
    std::ofstream(dir / "blocked") << "a file, not a folder";
    // Set after start and still named in the message, so the log folder is looked up when
    // recording starts.
    SetEnv("XDG_DATA_HOME", (dir / "blocked").string());
    ShowChart();
    QTest::keyClick(&Chart(), Qt::Key_F7);
    EXPECT_FALSE(Chart().Recording());
    EXPECT_FALSE(Chart().RecordingIndicator().isVisible());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The message names the folder that could not be used.
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("blocked/vqp418/logs"))) << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(dialogs.messages[0].icon, TMessageIcon::Error);
    // The live plot keeps taking points after the failed start.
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

TEST_F(ChartTest, ADayLongLogReadsInHoursAndKeepsASpikeOfOnePacketAtEveryZoomLevel)
{
    StartConnected(RevvingMs);
    // 28 hours, a line every 10 seconds; a single packet at 6000 RPM halfway.
    constexpr long Lines = 10081;
    constexpr long Spike = 5040;
    const std::filesystem::path file = dir / "day.csv";
    {
        std::ofstream out(file);
        out << "time_ms,VAL_GIRI [RPM],VALORE_LAMBDA [V]\n";
        for (long i = 0; i < Lines; ++i)
            out << i * 10000 << ',' << (i == Spike ? 6000 : 800) << ",0.45\n";
    }
    ShowChart();
    dialogs.openAnswer = QString::fromStdString(file.string());
    QTest::mouseClick(Chart().findChild<QPushButton*>(QStringLiteral("ButtonOpenLog")), Qt::LeftButton);
    ASSERT_TRUE(Chart().Reviewing()) << (dialogs.messages.empty() ? "" : dialogs.messages[0].text.toStdString());

    // Zoomed out as far as it goes: the whole log, in hours.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(&Chart(), Qt::Key_Minus);
    EXPECT_EQ(Chart().TimeAxis().min(), 0);
    // 28 * 3600 = 100800 s, labelled every four hours from 0:00:00 to 28:00:00.
    EXPECT_EQ(Chart().TimeAxis().max(), 28 * 3600);
    EXPECT_EQ(Chart().TimeAxis().categoriesLabels(),
              QStringList({"0:00:00", "4:00:00", "8:00:00", "12:00:00", "16:00:00", "20:00:00", "24:00:00", "28:00:00"}));
    EXPECT_TRUE(Chart().TimeAxis().titleText().contains(QStringLiteral("(h:min:s)")))
        << Chart().TimeAxis().titleText().toStdString();
    // Fewer points than lines shows the view is drawn from a reduction.
    EXPECT_LT(Points(TFormChart::Speed), Lines) << "drawn from the reduction, not line by line";
    QTest::qWait(50);
    SaveScreenshot(Chart(), "chart-review-day");

    // True when any speed point holds the single 6000 RPM value.
    const auto spikeShown = [&] {
        const QLineSeries& speed = Chart().Series(TFormChart::Speed);
        for (int i = 0; i < speed.count(); ++i)
            if (speed.at(i).y() == 6000)
                return true;
        return false;
    };
    // Zoomed in on the middle down to single packets.
    double span = Chart().TimeAxis().max() - Chart().TimeAxis().min();
    // Zooms in until plus no longer narrows the span, checking for the spike at every level from
    // the whole day down to the finest.
    for (int level = 0;; ++level) {
        EXPECT_TRUE(spikeShown()) << "zoom level " << level << ", " << span << " s in view";
        QTest::keyClick(&Chart(), Qt::Key_Plus);
        const double zoomed = Chart().TimeAxis().max() - Chart().TimeAxis().min();
        if (zoomed >= span)
            break;
        span = zoomed;
    }
    // The finest view is under a second and is labelled to hundredths around 14:00:00, where the
    // spike lies.
    EXPECT_LT(span, 1);
    EXPECT_TRUE(Chart().TimeAxis().categoriesLabels().contains(QStringLiteral("14:00:00.00")))
        << Chart().TimeAxis().categoriesLabels().join(' ').toStdString();
}

TEST_F(ChartTest, ALogWithBadLinesAndASecondRecordingAppendedOpensWholeInTheOrderOfItsLines)
{
    StartConnected(RevvingMs);
    // Two recordings one after the other in one file, the second's times
    // from 0 again, between them two lines that do not read; the second's
    // header is no bad line.
    const std::filesystem::path file = dir / "two.csv";
    {
        // Each recording has a header and 100 rows 100 ms apart, with speed 1000 + i in the first
        // and 2000 + i in the second; after the first come a row with an empty value and a line of
        // garbage.
        std::ofstream out(file);
        for (int recording = 1; recording <= 2; ++recording) {
            out << "time_ms,VAL_GIRI [RPM]\n";
            for (int i = 0; i < 100; ++i)
                out << i * 100 << ',' << recording * 1000 + i << '\n';
            if (recording == 1)
                out << "500,\n" << "garbage\n";
        }
    }
    ShowChart();
    dialogs.openAnswer = QString::fromStdString(file.string());
    QTest::mouseClick(Chart().findChild<QPushButton*>(QStringLiteral("ButtonOpenLog")), Qt::LeftButton);
    ASSERT_TRUE(Chart().Reviewing()) << (dialogs.messages.empty() ? "" : dialogs.messages[0].text.toStdString());
    EXPECT_TRUE(dialogs.messages.empty());
    const QString state = Chart().findChild<QLabel*>(QStringLiteral("StateLabel"))->text();
    EXPECT_TRUE(state.contains(QStringLiteral("two.csv"))) << state.toStdString();
    // The state line carries the table's text 350 with 2 filled in, matching the two lines that
    // did not read.
    EXPECT_TRUE(state.contains(QString::fromStdString(Table().Text(350)).arg(2))) << state.toStdString();

    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&Chart(), Qt::Key_Minus);
    ASSERT_EQ(Points(TFormChart::Speed), 200);
    const QLineSeries& speed = Chart().Series(TFormChart::Speed);
    for (int i = 0; i < 200; ++i) {
        // Point i of the second recording holds 2000 + (i - 100) = 1900 + i, and times keep rising
        // even though that recording restarts from 0.
        EXPECT_EQ(speed.at(i).y(), (i < 100 ? 1000 : 1900) + i) << "line " << i;
        if (i > 0) {
            EXPECT_GT(speed.at(i).x(), speed.at(i - 1).x()) << "line " << i;
        }
    }
    // The axis ends at the time given to the last line.
    EXPECT_EQ(Chart().TimeAxis().max(), speed.at(199).x());
}

TEST_F(ChartTest, F7TwiceBeforeAnyPacketLeavesNoEmptyLog)
{
    StartConnected(RevvingMs);
    ShowChart();
    // No packet between the two presses.
    Table().DataRefresher().SetEnabled(false);
    QTest::keyClick(&Chart(), Qt::Key_F7);
    ASSERT_TRUE(Chart().Recording());
    const std::filesystem::path file = Chart().Recorder().File();
    // The log file exists as soon as recording starts.
    EXPECT_TRUE(std::filesystem::exists(file));
    QTest::keyClick(&Chart(), Qt::Key_F7);
    EXPECT_FALSE(Chart().Recording());
    // Stopped with no rows, the file is removed and the logs folder is left empty.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::is_empty(file.parent_path()));
    EXPECT_TRUE(dialogs.messages.empty());
}
