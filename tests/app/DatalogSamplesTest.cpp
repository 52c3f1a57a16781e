// A datalog laid out for the chart: the place of every line along the time
// axis, the smallest and largest value of each stretch of a zoom level, and
// the time axis's marks.
#include "app/chart/TDatalogSamples.h"
#include "app/chart/TimeTicks.h"
#include "tests/device/DeviceFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// Writes the text to log.csv in binary mode so line endings reach the reader exactly as given. The
// temporary stream is closed at the end of that statement, before Read opens the file. A failed
// read is reported with the log's failure message but does not stop the test, so the samples are
// still built from whatever the log holds.
TDatalogSamples Samples(const TTempDir& dir, const std::string& text)
{
    std::ofstream(dir / "log.csv", std::ios::binary) << text;
    TLiveLog log;
    EXPECT_TRUE(log.Read(dir / "log.csv")) << log.Failure();
    return TDatalogSamples(std::move(log));
}

// Collects the labels in tick order so a whole list of marks can be compared with the expected
// strings in one check.
std::vector<std::string> Labels(const std::vector<TTimeTick>& ticks)
{
    std::vector<std::string> labels;
    for (const TTimeTick& tick : ticks)
        labels.push_back(tick.label);
    return labels;
}

} // namespace

// The parameter is the stretch width in seconds, and each instance gets its own temporary
// directory.
class DatalogSpikeTest : public testing::TestWithParam<double> {
protected:
    TTempDir dir;
};

TEST_P(DatalogSpikeTest, OneSampleSpikesStayInTheirStretchAtEveryZoomLevel)
{
    // 20000 lines, a packet every 100 ms; one line up, one down, some "n/a".
    constexpr int Lines = 20000;
    constexpr int Up = 12345;
    constexpr int Down = 777;
    std::ostringstream text;
    text << "time_ms,A [V]\n";
    for (int i = 0; i < Lines; ++i)
        text << i * 100 << ',' << (i == Up ? "4.9" : i == Down ? "0.1" : i % 50 == 0 ? "n/a" : "2.5") << '\n';
    const TDatalogSamples samples = Samples(dir, text.str());
    ASSERT_EQ(samples.Size(), static_cast<std::size_t>(Lines));

    const double width = GetParam();
    // Reduces column 0 over every line. The same first argument set to -1 yields nothing in
    // StretchesOfOnlyNotAvailableAreLeftOut.
    const std::vector<TDatalogSamples::TRange> ranges = samples.Reduce(0, 0, samples.Size(), width);
    ASSERT_FALSE(ranges.empty());
    int ups = 0;
    int downs = 0;
    for (const TDatalogSamples::TRange& range : ranges) {
        // Rounding to the nearest multiple absorbs floating error in the check. For example, at a
        // width of 0.25 the stretch holding 77.7 s starts at 77.5, which is 310 × 0.25.
        EXPECT_DOUBLE_EQ(range.seconds, std::floor(range.seconds / width + 0.5) * width) << "not on the level's grid";
        // The stretch must cover 1234.5 s, so that seconds ≤ 1234.5 < seconds + width. At a width
        // of 2.5 this is the stretch starting at 1232.5.
        if (range.max == 4.9f) {
            ++ups;
            EXPECT_LE(range.seconds, Up / 10.0);
            EXPECT_GT(range.seconds + width, Up / 10.0);
        }
        if (range.min == 0.1f) {
            ++downs;
            EXPECT_LE(range.seconds, Down / 10.0);
            EXPECT_GT(range.seconds + width, Down / 10.0);
        }
    }
    // Exactly one stretch may hold each spike, so a neighbouring stretch never repeats it and none
    // loses it.
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(downs, 1);
    // Never more stretches than lines, nor than the level has across the log.
    EXPECT_LE(ranges.size(), std::min<std::size_t>(samples.Size(), static_cast<std::size_t>(samples.Length() / width) + 1));
}

// From one packet per stretch to the whole log in one.
INSTANTIATE_TEST_SUITE_P(ZoomLevels, DatalogSpikeTest,
                         testing::Values(0.1, 0.25, 1.0, 2.5, 10.0, 60.0, 333.3, 1000.0, 2000.0, 5000.0));

TEST(DatalogSamplesTest, AScrolledStretchOfTheLogReducesToTheSameStretchesAsTheWholeLog)
{
    TTempDir dir;
    std::ostringstream text;
    text << "time_ms,A\n";
    // Values vary from line to line, so a stretch shifted by one would show a different min or
    // max.
    for (int i = 0; i < 1000; ++i)
        text << i * 100 << ',' << (i * 37 % 101) << '\n';
    const TDatalogSamples samples = Samples(dir, text.str());
    const std::vector<TDatalogSamples::TRange> whole = samples.Reduce(0, 0, samples.Size(), 3.0);
    // Lines 300 to 600 begin and end at the 30th and the 60th second: stretches 10 to 19 whole.
    const std::vector<TDatalogSamples::TRange> part = samples.Reduce(0, 300, 600, 3.0);
    ASSERT_EQ(part.size(), 10u);
    for (std::size_t i = 0; i < part.size(); ++i) {
        // The index in whole equals the stretch number because the log starts at 0 s and each 3 s
        // stretch has 30 lines, none of them "n/a", so none is left out.
        EXPECT_DOUBLE_EQ(part[i].seconds, whole[10 + i].seconds);
        EXPECT_EQ(part[i].min, whole[10 + i].min);
        EXPECT_EQ(part[i].max, whole[10 + i].max);
    }
}

// Holds a CSV text, the expected place in seconds of each line, and the expected column 0 values.
// The name is used by CaseName.
struct TOrderCase {
    const char* name;
    const char* text;
    std::vector<double> seconds;
    std::vector<float> values;
};

class DatalogOrderTest : public testing::TestWithParam<TOrderCase> {
protected:
    TTempDir dir;
};

TEST_P(DatalogOrderTest, LinesStayInTheirOrderAndEveryOneHasAPlace)
{
    const TOrderCase& c = GetParam();
    const TDatalogSamples samples = Samples(dir, c.text);
    // Places start at 0 for the first line whatever its time_ms. In OneLine, 5000 ms becomes 0. A
    // time that restarts or jumps back continues at the previous step, as in ClockSetBack, where
    // 1000 ms follows at 1.0 s.
    EXPECT_EQ(samples.Seconds(), c.seconds);
    EXPECT_EQ(samples.Log().Values(0), c.values);
    // Every line is reached where it lies.
    for (std::size_t line = 0; line < samples.Size(); ++line)
        EXPECT_LE(samples.LineAt(samples.Seconds()[line]), line);
    // A time past the end of the log gives Size(), one past the last line.
    EXPECT_EQ(samples.LineAt(samples.Length() + 1), samples.Size());
}

INSTANTIATE_TEST_SUITE_P(
    Logs, DatalogOrderTest,
    testing::Values(
        TOrderCase{"Forward", "time_ms,A\n0,1\n100,2\n300,3\n", {0, 0.1, 0.3}, {1, 2, 3}},
        // A second recording appended: its lines follow the first's at the usual step.
        TOrderCase{"SecondRecordingAppended",
                   "time_ms,A\n0,1\n100,2\n200,3\ntime_ms,A\n0,4\n100,5\n",
                   {0, 0.1, 0.2, 0.3, 0.4},
                   {1, 2, 3, 4, 5}},
        // The clock set back an hour mid-log.
        TOrderCase{"ClockSetBack",
                   "time_ms,A\n3600000,1\n3600500,2\n1000,3\n1500,4\n",
                   {0, 0.5, 1.0, 1.5},
                   {1, 2, 3, 4}},
        TOrderCase{"OneLine", "time_ms,A\n5000,7\n", {0}, {7}}),
    CaseName());

TEST(DatalogSamplesTest, StretchesOfOnlyNotAvailableAreLeftOut)
{
    TTempDir dir;
    const TDatalogSamples samples = Samples(dir, "time_ms,A\n0,1\n1000,n/a\n2000,n/a\n3000,5\n");
    // With 1 s stretches, stretches 1 and 2 contain only "n/a" and are dropped, leaving the
    // stretches at 0 s and 3 s.
    const std::vector<TDatalogSamples::TRange> ranges = samples.Reduce(0, 0, samples.Size(), 1.0);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].seconds, 0);
    EXPECT_EQ(ranges[1].seconds, 3);
    EXPECT_EQ(ranges[1].max, 5);
    EXPECT_TRUE(samples.Reduce(-1, 0, samples.Size(), 1.0).empty());
}

struct TTicksCase {
    const char* name;
    double min;
    double max;
    std::vector<std::string> labels;
};

class TimeTicksTest : public testing::TestWithParam<TTicksCase> {};

TEST_P(TimeTicksTest, MarksAreRoundAndReadInHoursMinutesAndSeconds)
{
    const TTicksCase& c = GetParam();
    // Every case expects at most as many marks as the 8 passed here.
    const std::vector<TTimeTick> ticks = TimeTicks(c.min, c.max, 8);
    EXPECT_EQ(Labels(ticks), c.labels);
    for (const TTimeTick& tick : ticks) {
        // The 1e-9 slack lets marks such as 1.1 computed in floating point still count as inside
        // the span.
        EXPECT_GE(tick.seconds, c.min - 1e-9);
        EXPECT_LE(tick.seconds, c.max + 1e-9);
    }
}

// Marks read as plain seconds, m:ss or h:mm:ss, with decimals added when the step drops below a
// second. A span with no width yields no marks.
INSTANTIATE_TEST_SUITE_P(
    Spans, TimeTicksTest,
    testing::Values(
        TTicksCase{"LiveMinute", 0, 60, {"0", "10", "20", "30", "40", "50", "60"}}, TTicksCase{"PastAMinute", 0, 90, {"0:00", "0:15", "0:30", "0:45", "1:00", "1:15", "1:30"}},
        TTicksCase{"LiveMinuteMovedOn", 95.5, 155.5, {"1:40", "1:50", "2:00", "2:10", "2:20", "2:30"}},
        TTicksCase{"AWholeDayAndMore", 0, 28 * 3600.0,
                   {"0:00:00", "4:00:00", "8:00:00", "12:00:00", "16:00:00", "20:00:00", "24:00:00", "28:00:00"}},
        TTicksCase{"AnHourAndAHalfIn", 5000, 6000, {"1:25:00", "1:30:00", "1:35:00", "1:40:00"}},
        TTicksCase{"TenthsDeepIn", 5400, 5400.5,
                   {"1:30:00.0", "1:30:00.1", "1:30:00.2", "1:30:00.3", "1:30:00.4", "1:30:00.5"}},
        TTicksCase{"Hundredths", 1.0, 1.1, {"1.00", "1.02", "1.04", "1.06", "1.08", "1.10"}},
        TTicksCase{"NoSpan", 10, 10, {}}),
    CaseName());
