// The live chart as the program reaches it: from the module beside the
// program, loaded the first time the chart is wanted, using the program's own
// core. This test program is linked as the program is, without the chart.
#include "app/config/TFormConfig.h"
#include "app/chart/IChartWindow.h"
#include "device/TSerialDataModule.h"
#include "link/TDataRefresher.h"
#include "tests/app/ConfigFixture.h"

#include <QLabel>
#include <QTest>

TChartWindowFactory LinkedChartFactory()
{
    return {};
}

class ChartModuleTest : public ConfigTest {};

TEST_F(ChartModuleTest, QtChartsIsLoadedOnlyWhenF6AsksForTheChart)
{
    Start();
    EXPECT_FALSE(MappedIntoThisProcess("libQt6Charts")) << "start-up loaded Qt Charts";
    EXPECT_FALSE(MappedIntoThisProcess("ChartWindow.so"));
    // Nor does the menu bar's overflow arrow load the picture format plug-ins.
    EXPECT_FALSE(MappedIntoThisProcess("imageformats"));

    Press(Qt::Key_F6);
    EXPECT_EQ(dialogs.executed, (std::vector<QString>{QStringLiteral("FormChart")}));
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(MappedIntoThisProcess("ChartWindow.so"));
    EXPECT_TRUE(MappedIntoThisProcess("libQt6Charts"));
}

TEST_F(ChartModuleTest, F7InTheConfigurationWindowRecordsThroughTheModuleAndShowsIt)
{
    SetEnv("SERQOR_SIM_TIME_MS", "60000");
    Start();
    Connect();
    Table().DataRefresher().SetEnabled(true);
    Show();
    QLabel* indicator = Find<QLabel>("RecordingIndicator");
    ASSERT_NE(indicator, nullptr);

    Key(Qt::Key_F7);
    ASSERT_NE(program->FormChart(), nullptr);
    EXPECT_TRUE(program->FormChart()->Recording()) << (dialogs.messages.empty() ? "" : dialogs.messages[0].text.toStdString());
    EXPECT_TRUE(indicator->isVisible());
    Key(Qt::Key_F7);
    EXPECT_FALSE(program->FormChart()->Recording());
    EXPECT_FALSE(indicator->isVisible());
}

struct TBrokenModule {
    const char* label;
    const char* file;
    // What the message names.
    const char* reason;
};

class ChartModuleFailureTest : public ChartModuleTest, public testing::WithParamInterface<TBrokenModule> {};

TEST_P(ChartModuleFailureTest, IsReportedAndTheWindowGoesOn)
{
    TMainWindowSetup setup;
    setup.chartModule = GetParam().file;
    Start(setup);

    Press(Qt::Key_F6);
    ASSERT_EQ(dialogs.messages.size(), 1U);
    const QString text = dialogs.messages[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Il grafico non può essere aperto: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String(GetParam().reason))) << text.toStdString();
    EXPECT_EQ(dialogs.messages[0].icon, TMessageIcon::Error);
    EXPECT_TRUE(dialogs.executed.empty());

    // Asked again, it tries again and says so again; F1 still opens its window.
    Press(Qt::Key_F6);
    EXPECT_EQ(dialogs.messages.size(), 2U);
    Press(Qt::Key_F1);
    EXPECT_EQ(dialogs.executed, std::vector<QString>{"FormConfig"});
}

INSTANTIATE_TEST_SUITE_P(Modules, ChartModuleFailureTest,
                         testing::Values(TBrokenModule{"Missing", "NoSuchChart.dll", "NoSuchChart.so"},
                                         TBrokenModule{"WithoutEntryPoint", "ConfigBase.dll", "VqpCreateChartWindow"}),
                         [](const testing::TestParamInfo<TBrokenModule>& broken) { return broken.param.label; });
