// The live values' CSV, the datalog recorder and the log reader.
#include "device/LambdaBands.h"
#include "device/LiveValuesCsv.h"
#include "device/TLiveLog.h"
#include "device/TLiveRecorder.h"
#include "params/TQorPacketData.h"
#include "tests/device/DeviceFixture.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode, so the comparisons see the exact bytes, line ends included,
// with no newline translation.
std::string FileText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, so it is flushed and closed at the end of the statement, before the
// next line reads the file.
void WriteFile(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

} // namespace

class LiveDatalogTest : public TDeviceTest {
protected:
    // Every test here needs the parameter table, and a failed creation stops the test before
    // anything uses it.
    void SetUp() override { ASSERT_TRUE(CreateTable()); }
    // A packet of the simulated engine's layout, given to every live value.
    void TakePacket(const std::vector<unsigned char>& bytes)
    {
        // Four leading bytes, then 64 zeroed data bytes, so byte i of the argument lands at data
        // offset i and unnamed offsets read 0; more than 64 bytes would overrun the buffer.
        std::vector<unsigned char> buffer(4 + 64, 0);
        std::copy(bytes.begin(), bytes.end(), buffer.begin() + 4);
        // Each live value the CSV names gets the same buffer, so every column of a later Row comes
        // from this one packet.
        const TLiveValuesCsv csv(*table);
        for (TQorPacketData* live : csv.Values())
            live->UpdateData(buffer.data());
    }
};

TEST_F(LiveDatalogTest, TheHeaderNamesEveryLiveValueInPacketOrderWithUnitsWhenAsked)
{
    const TLiveValuesCsv csv(*table);
    // The first column is always time_ms, and the rest follow in packet order.
    EXPECT_EQ(csv.Header(false), "time_ms,VAL_GIRI,VALORE_LAMBDA,VALOR_TPS,VALORE_MINIMO_TPS,POSIZIONE_ATTUATORE,"
                                 "VALORE_POSIZIONE_DEFAULT,FASCIA_LAMBDA,FASCIA_TPS,VAL_TEMPERATURA");
    // With units asked, a value that has a unit gets it in brackets, and one without keeps its
    // bare name; the literal is split after the escape, because a C right after \xB0 would be read
    // as another hex digit of it.
    EXPECT_EQ(csv.Header(true),
              "time_ms,VAL_GIRI [RPM],VALORE_LAMBDA [V],VALOR_TPS [V],VALORE_MINIMO_TPS [V],POSIZIONE_ATTUATORE,"
              "VALORE_POSIZIONE_DEFAULT,FASCIA_LAMBDA,FASCIA_TPS,VAL_TEMPERATURA [\xC2\xB0" "C]");
}

TEST_F(LiveDatalogTest, ARowHoldsTheTimeAndTheValuesTheLiveValuesTook)
{
    // 117000 / 39 = 3000 RPM, lambda 128 -> 2.51 V, throttle 26 -> 0.51 V.
    TakePacket({39, 128, 26, 26, 100, 90, 2, 1, 128});
    const TLiveValuesCsv csv(*table);
    const std::string row = csv.Row(1234);
    // The field after the last comma is the temperature, which is cut off, so the test pins every
    // column before it.
    EXPECT_EQ(row.substr(0, row.rfind(',')), "1234,3000,2.51,0.51,0.51,100,90,2,1");
}

TEST_F(LiveDatalogTest, AReadingWithNoValueIsWrittenAsNotAvailable)
{
    // A period count of 0 has no engine speed.
    TakePacket({0, 128, 26, 26, 100, 90, 2, 1, 128});
    const TLiveValuesCsv csv(*table);
    const std::string row = csv.Row(40);
    // In "40,n/a,2.51,..." the first comma is at 2, so find(',', 3) finds the one at 6, and the
    // next one, at 11, ends the substring: time, speed and lambda only.
    EXPECT_EQ(row.substr(0, row.find(',', row.find(',', 3) + 1)), "40,n/a,2.51");
}

TEST_F(LiveDatalogTest, ARecordingGoesIntoTheDataFolderNamedByDateAndTime)
{
    TLiveRecorder recorder(*table);
    // The log folder sits under the data folder in dir, so each test's recordings stay in its own
    // temporary tree.
    EXPECT_EQ(TLiveRecorder::Folder(), dir / "data" / "vqp418" / "logs");
    // The tick given to Start is the zero of the file's time column.
    ASSERT_TRUE(recorder.Start(5000)) << recorder.Failure();
    EXPECT_EQ(recorder.File().parent_path(), TLiveRecorder::Folder());
    // Date and time of the start, with an optional -N suffix when that name is already taken.
    EXPECT_TRUE(std::regex_match(recorder.File().filename().string(), std::regex(R"(\d{8}-\d{6}(-\d+)?\.csv)")))
        << recorder.File();
    TakePacket({39, 128, 26, 26, 100, 90, 2, 1, 128});
    // Ticks 5100 and 5200 are written as 100 and 200: time since Start.
    ASSERT_TRUE(recorder.Record(5100));
    ASSERT_TRUE(recorder.Record(5200));
    // Flushed at every line: on disk before the log is closed.
    const TLiveValuesCsv csv(*table);
    // The file is read while the recorder is still open, so both rows must already be on disk,
    // after the header with units.
    EXPECT_EQ(FileText(recorder.File()), csv.Header(true) + "\n" + csv.Row(100) + "\n" + csv.Row(200) + "\n");
    EXPECT_EQ(recorder.Lines(), 2);

    // A second log in the same second keeps the first.
    TLiveRecorder second(*table);
    // Started in the same second, the second recorder would get the first one's name, so it must
    // pick another.
    ASSERT_TRUE(second.Start(0)) << second.Failure();
    EXPECT_NE(second.File(), recorder.File());
    // The first file keeps the header, two rows and three newlines, so the second Start neither
    // truncated nor appended to it.
    EXPECT_EQ(FileText(recorder.File()).size(), (csv.Header(true) + csv.Row(100) + csv.Row(200)).size() + 3);
}

TEST_F(LiveDatalogTest, AFolderThatCannotBeMadeIsNamedAndNothingIsRecorded)
{
    // A file where the data folder should be: refused even to root.
    WriteFile(dir / "blocked", "x");
    // Pointing the data home at a plain file makes creating the folders under it fail, whoever the
    // user is.
    SetEnv("XDG_DATA_HOME", (dir / "blocked").string());
    TLiveRecorder recorder(*table);
    EXPECT_FALSE(recorder.Start(0));
    EXPECT_FALSE(recorder.Recording());
    // The failure names the folder that could not be made.
    EXPECT_NE(recorder.Failure().find("blocked/vqp418/logs"), std::string::npos) << recorder.Failure();
    // Record refuses when no recording is running.
    EXPECT_FALSE(recorder.Record(100));
}

TEST_F(LiveDatalogTest, AFullDiskStopsTheRecordingWithTheReason)
{
    TLiveRecorder recorder(*table);
    // Opening /dev/full works but any write fails with ENOSPC, so Start fails on its header and
    // reports the system's reason.
    EXPECT_FALSE(recorder.Start(0, "/dev/full"));
    EXPECT_FALSE(recorder.Recording());
    EXPECT_NE(recorder.Failure().find("No space left"), std::string::npos) << recorder.Failure();
}

TEST_F(LiveDatalogTest, ALogReadsBackWithItsColumnsTimesAndValues)
{
    TLiveRecorder recorder(*table);
    const fs::path file = dir / "chosen.csv";
    WriteFile(file, "old content\n");
    // The reader below finds only the new header and rows, so Start replaced the old content
    // instead of appending to it.
    ASSERT_TRUE(recorder.Start(0, file)) << recorder.Failure();
    TakePacket({39, 128, 26, 26, 100, 90, 2, 1, 128});
    for (std::uint32_t t = 100; t <= 500; t += 100)
        ASSERT_TRUE(recorder.Record(t));
    // Stop comes before the read, so the reader sees the finished file.
    recorder.Stop();

    TLiveLog log;
    ASSERT_TRUE(log.Read(file)) << log.Failure();
    // Nine columns: the eight live values before the temperature, and the temperature; time_ms is
    // not one of them, as Times holds it.
    EXPECT_EQ(log.Columns().size(), 9u);
    EXPECT_EQ(log.Times(), (std::vector<std::uint32_t>{100, 200, 300, 400, 500}));
    // Column matches a name without its bracketed unit and counts from 0 after the time.
    const int speed = log.Column("VAL_GIRI");
    ASSERT_EQ(speed, 0);
    EXPECT_EQ(log.Values(speed), std::vector<float>(5, 3000));
    EXPECT_EQ(log.BadLines(), 0);
    EXPECT_EQ(log.Column("VAL_TEMPERATURA"), 8);
    // A prefix of a column name is not a match, so the lookup gives -1.
    EXPECT_EQ(log.Column("VAL_TEMP"), -1);
}

namespace {

// Builds a system_clock time from a local wall-clock time, so the expected file names match the
// recorder's local date and time.
std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A tm_isdst of -1 lets mktime decide whether daylight saving applies, so the time is not
    // shifted by an hour in summer.
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

} // namespace

TEST_F(LiveDatalogTest, ARecordingPastMidnightGoesOnInANewFileEachDay)
{
    using namespace std::chrono_literals;
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "a file chosen" : "a file of the log folder");
        const fs::path folder = chosen ? dir / "chosen" : TLiveRecorder::Folder();
        fs::create_directories(folder);
        std::chrono::system_clock::time_point now = LocalTime(2026, 12, 12, 23, 59, 58);
        // The injected clock lets the test move the date forward without waiting; file names come
        // from it, and row times from the ticks.
        TLiveRecorder recorder(*table, [&now] { return now; });
        // Started at 23:59:58 with tick 1000, in either a chosen file or a date-named file of the
        // log folder.
        ASSERT_TRUE(recorder.Start(1000, chosen ? folder / "mine.csv" : fs::path())) << recorder.Failure();
        const fs::path first = recorder.File();
        TakePacket({39, 128, 26, 26, 100, 90, 2, 1, 128});
        ASSERT_TRUE(recorder.Record(1100));
        now += 1s;
        // 23:59:59 is still the same day, so row 1100 goes into the first file.
        ASSERT_TRUE(recorder.Record(2100));
        EXPECT_EQ(recorder.File(), first) << "still the same day";
        now += 2s;
        // Now 00:00:01 on the next day: this record opens a new date-named file in the same
        // folder, even when the first file was chosen.
        ASSERT_TRUE(recorder.Record(4100)) << recorder.Failure();
        ASSERT_TRUE(recorder.Record(4200));
        EXPECT_EQ(recorder.File(), folder / "20261213-000001.csv");
        EXPECT_EQ(recorder.Lines(), 2);
        const TLiveValuesCsv csv(*table);
        const std::string header = csv.Header(true) + "\n";
        EXPECT_EQ(FileText(first), header + csv.Row(100) + "\n" + csv.Row(1100) + "\n");
        // The new file's times restart at its first row: 4100 is written as 0 and 4200 as 100, and
        // Lines counts only these two.
        EXPECT_EQ(FileText(recorder.File()), header + csv.Row(0) + "\n" + csv.Row(100) + "\n");
        // And again a day later.
        now += 24h;
        // A day later, tick 86404100 opens a third file.
        ASSERT_TRUE(recorder.Record(86404100));
        EXPECT_EQ(recorder.File(), folder / "20261214-000001.csv");
        recorder.Stop();
        // The first file and two date-named ones: nothing else was left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
    }
}

TEST_F(LiveDatalogTest, ALogStoppedBeforeItsFirstLineLeavesNoFileItMade)
{
    TLiveRecorder recorder(*table);
    ASSERT_TRUE(recorder.Start(0)) << recorder.Failure();
    const fs::path made = recorder.File();
    ASSERT_TRUE(fs::exists(made));
    recorder.Stop();
    // A file Start created that holds no row is deleted on Stop.
    EXPECT_FALSE(fs::exists(made));
    // Nothing is left in the log folder either.
    EXPECT_TRUE(fs::is_empty(TLiveRecorder::Folder()));

    // A file that the user chose and that was there before stays.
    const fs::path chosen = dir / "chosen.csv";
    WriteFile(chosen, "old content\n");
    ASSERT_TRUE(recorder.Start(0, chosen)) << recorder.Failure();
    recorder.Stop();
    // A file that existed before Start is kept, even with no row written.
    EXPECT_TRUE(fs::exists(chosen));

    // A log with a line stays.
    ASSERT_TRUE(recorder.Start(0)) << recorder.Failure();
    ASSERT_TRUE(recorder.Record(100));
    recorder.Stop();
    // One row is enough for Stop to keep the file.
    EXPECT_TRUE(fs::exists(recorder.File()));
}

TEST(LiveLogLongTest, ALongLogReadsWholeAcrossThePiecesItIsReadIn)
{
    // About 3 MB: lines cross the edges of the pieces the file is read in.
    TTempDir dir;
    constexpr std::uint32_t Lines = 200000;
    {
        // The inner scope closes the stream, so the file is complete before it is read.
        std::ofstream out(dir / "long.csv", std::ios::binary);
        out << "time_ms,A [V],B\n";
        for (std::uint32_t i = 0; i < Lines; ++i)
            out << i * 100 << ',' << (i % 1000) / 100.0 << ',' << (i == 123456 ? "bad" : "7") << '\n';
    }
    TLiveLog log;
    ASSERT_TRUE(log.Read(dir / "long.csv")) << log.Failure();
    ASSERT_EQ(log.Times().size(), Lines - 1);
    EXPECT_EQ(log.BadLines(), 1);
    for (std::uint32_t i = 0; i < Lines - 1; ++i) {
        // From the bad line on, entry i holds line i + 1.
        const std::uint32_t line = i < 123456 ? i : i + 1;
        ASSERT_EQ(log.Times()[i], line * 100);
        // Exact equality needs the reader to turn the written text into the same float as this
        // cast does.
        ASSERT_EQ(log.Values(0)[i], static_cast<float>((line % 1000) / 100.0));
    }
}

// One parameterised case: the file text, whether Read succeeds, a piece of the failure text, and
// the number of kept lines and bad lines.
struct TLogCase {
    const char* name;
    const char* text;
    bool read;
    const char* failure;
    std::size_t lines;
    long bad;
};

class LiveLogReadTest : public testing::TestWithParam<TLogCase> {
protected:
    TTempDir dir;
};

TEST_P(LiveLogReadTest, ReadsOrNamesWhatIsWrong)
{
    const TLogCase& c = GetParam();
    WriteFile(dir / "log.csv", c.text);
    TLiveLog log;
    EXPECT_EQ(log.Read(dir / "log.csv"), c.read) << log.Failure();
    // An empty expected failure always passes, since find("") returns 0.
    EXPECT_NE(log.Failure().find(c.failure), std::string::npos) << log.Failure();
    EXPECT_EQ(log.Times().size(), c.lines);
    EXPECT_EQ(log.BadLines(), c.bad);
    // Every column keeps exactly one value per kept line, so bad lines are dropped from all
    // columns at once.
    for (int column = 0; column < static_cast<int>(log.Columns().size()); ++column)
        EXPECT_EQ(log.Values(column).size(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Logs, LiveLogReadTest,
    testing::Values(TLogCase{"Plain", "time_ms,A [V],B\n0,1.5,2\n100,n/a,3\n", true, "", 2, 0},
                    TLogCase{"HeaderOnly", "time_ms,A\n", true, "", 0, 0},
                    TLogCase{"CutShortByACrash", "time_ms,A\n0,1\n100,2\n200,", true, "", 2, 0},
                    TLogCase{"WindowsLineEnds", "time_ms,A\r\n0,1\r\n", true, "", 1, 0},
                    TLogCase{"NotADatalog", "name,value\n1,2\n", false, "is not a datalog", 0, 0},
                    TLogCase{"Empty", "", false, "is not a datalog", 0, 0},
                    // A bad line among good ones is left out and counted.
                    TLogCase{"MissingField", "time_ms,A,B\n0,1,2\n100,3\n", true, "", 1, 1},
                    TLogCase{"ExtraField", "time_ms,A\n0,1\n100,2,3\n200,4\n", true, "", 2, 1},
                    TLogCase{"ANumberWithLettersAfter", "time_ms,A\n0,1\n100,12abc\n", true, "", 1, 1},
                    TLogCase{"TimeNotANumber", "time_ms,A\n0,1\nnan,2\n", true, "", 1, 1},
                    TLogCase{"TimeInfinite", "time_ms,A\n0,1\ninf,2\n", true, "", 1, 1},
                    // A second recording appended whole: its header is no bad line.
                    TLogCase{"SecondRecordingAppended", "time_ms,A [V],B\n0,1,2\n100,3,4\ntime_ms,A [V],B\n0,5,6\n", true,
                             "", 3, 0},
                    TLogCase{"SecondRecordingWithCrLf", "time_ms,A\r\n0,1\r\ntime_ms,A\r\n0,2\r\n", true, "", 2, 0},
                    // A header naming other columns is a bad line.
                    TLogCase{"OtherHeaderAppended", "time_ms,A,B\n0,1,2\ntime_ms,C,D\n0,5,6\n", true, "", 2, 1},
                    TLogCase{"ThreeBadLinesAmongGood", "time_ms,A,B\n0,1,2\nx,1,2\n200,3,4\n300,5\n400,,6\n500,7,8\n",
                             true, "", 3, 3},
                    // A log with no line that reads is refused, naming the first.
                    TLogCase{"NotANumber", "time_ms,A\n0,abc\n", false, "line 2: \"abc\" is not a number", 0, 0},
                    TLogCase{"TimeNegative", "time_ms,A\n-100,1\n", false, "line 2: the time is not", 0, 0},
                    TLogCase{"TimeBeyondTheTick", "time_ms,A\n1e300,1\n", false, "line 2: the time is not", 0, 0},
                    TLogCase{"NoLineReads", "time_ms,A,B\n\n0,1\nabc,1,2\n", false, "line 3: 2 fields", 0, 0},
                    TLogCase{"TimeAtTheTicksEnd", "time_ms,A\n4294967295,1\n", true, "", 1, 0}),
    CaseName());

TEST(LiveLogColumnsTest, WindowsLineEndsLeaveTheLastColumnFindable)
{
    TTempDir dir;
    // Each line ends in CRLF, so a reader that kept the \r would store it in the last header.
    WriteFile(dir / "log.csv", "time_ms,A [V],VAL_GIRI [RPM]\r\n0,1,800\r\n");
    TLiveLog log;
    ASSERT_TRUE(log.Read(dir / "log.csv")) << log.Failure();
    // Found at index 1 only because the \r was dropped from the header.
    EXPECT_EQ(log.Column("VAL_GIRI"), 1);
    EXPECT_EQ(log.Columns().back(), "VAL_GIRI [RPM]");
}

TEST(LiveLogMissingTest, AFileThatIsNotThereIsNamed)
{
    TLiveLog log;
    EXPECT_FALSE(log.Read("/nonexistent/log.csv"));
    // The failure names the path that could not be opened.
    EXPECT_NE(log.Failure().find("/nonexistent/log.csv"), std::string::npos);
}

TEST(LambdaBandsTest, TheGuideLinesLieBetweenTheProbesLeanAndRichLevels)
{
    // 0-1 V: lean 0.1 V, rich 0.8 V; 5-0 V type A: lean 4.5 V, rich 1 V.
    EXPECT_NEAR(LambdaBandThresholds(0).low, 0.31, 1e-9);
    EXPECT_NEAR(LambdaBandThresholds(0).high, 0.59, 1e-9);
    // For type 3, 4.5 − 0.7 × 3.5 = 2.05 is the low line and 4.5 − 0.3 × 3.5 = 3.45 the high one,
    // so low is always the smaller voltage.
    EXPECT_NEAR(LambdaBandThresholds(3).low, 2.05, 1e-9);
    EXPECT_NEAR(LambdaBandThresholds(3).high, 3.45, 1e-9);
    // An unknown probe type gets the same lines as type 0.
    EXPECT_NEAR(LambdaBandThresholds(99).low, LambdaBandThresholds(0).low, 1e-9);
}
