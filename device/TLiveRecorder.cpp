/*
 * Writes the live values as CSV lines to a file opened with the C stdio calls. Start picks the
 * file, then Begin writes the header and resets the time base and line count. Record writes each
 * line through Write, which flushes it and closes the file on any error, so Recording() turns
 * false. Open keeps the path and whether the file is new, which Stop uses to remove a created file
 * that got no line; Record moves to a new file at the local midnight Begin worked out.
 */
#include "device/TLiveRecorder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Enough for every second of a day's work.
constexpr int MaxSameSecond = 1000;

std::string Reason(int error)
{
    return std::strerror(error);
}

// The next local midnight after `time`.
std::chrono::system_clock::time_point NextMidnight(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    // mktime normalizes the day past the month's end, and tm_isdst of -1 lets it settle daylight
    // saving; 23:05 on the 31st gives 00:00 on the 1st of the next month.
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    ++local.tm_mday;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

} // namespace

TLiveRecorder::TLiveRecorder(const TSerialDataModule& table, TWallClock wallClock)
    : csv_(table), wallClock_(std::move(wallClock))
{
}

TLiveRecorder::~TLiveRecorder()
{
    Stop();
}

fs::path TLiveRecorder::Folder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // Relative values are ignored, so a relative XDG_DATA_HOME falls through to HOME.
    if (data && data[0] == '/')
        return fs::path(data) / "vqp418" / "logs";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return fs::path(home) / ".local" / "share" / "vqp418" / "logs";
    return {};
}

std::string TLiveRecorder::FileNameFor(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return std::string(text) + ".csv";
}

bool TLiveRecorder::Start(std::uint32_t now, const fs::path& file)
{
    Stop();
    failure_.clear();
    if (!file.empty()) {
        if (!Open(file, false))
            return false;
    } else {
        const fs::path folder = Folder();
        if (folder.empty()) {
            failure_ = "no folder for the log: neither XDG_DATA_HOME nor HOME names one";
            return false;
        }
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) {
            failure_ = "cannot create the log folder " + folder.string() + ": " + ec.message();
            return false;
        }
        if (!OpenNamedByTime(folder))
            return false;
    }
    return Begin(now);
}

bool TLiveRecorder::OpenNamedByTime(const fs::path& folder)
{
    const std::string name = FileNameFor(wallClock_());
    // Drops ".csv" so numbered names read "20261212-230509-2.csv".
    const std::string stem = name.substr(0, name.size() - 4);
    for (int n = 1; n <= MaxSameSecond; ++n) {
        if (Open(folder / (n == 1 ? name : stem + '-' + std::to_string(n) + ".csv"), true))
            return true;
        // Exclusive opening fails with EEXIST only for a name already taken; any other error ends
        // the search.
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool TLiveRecorder::Begin(std::uint32_t now)
{
    start_ = now;
    lines_ = 0;
    // The day's end is taken from the wall clock at each file's start, so a new file's times start
    // again at 0.
    dayEnd_ = NextMidnight(wallClock_());
    return Write(csv_.Header(true));
}

bool TLiveRecorder::Open(const fs::path& file, bool exclusive)
{
    std::error_code ec;
    // Checked before opening, since "w" would create the file; a failed check counts as not
    // existing.
    const bool existed = fs::exists(file, ec);
    errno = 0;
    std::FILE* opened = std::fopen(file.c_str(), exclusive ? "wx" : "w");
    if (!opened) {
        const int error = errno;
        failure_ = "cannot write the log " + file.string() + ": " + Reason(error);
        // errno is restored after building the message so OpenNamedByTime sees the open's own
        // error.
        errno = error;
        return false;
    }
    file_.reset(opened);
    path_ = file;
    created_ = !existed;
    return true;
}

bool TLiveRecorder::Record(std::uint32_t now)
{
    if (!Recording())
        return false;
    if (wallClock_() >= dayEnd_) {
        file_.reset();
        // The day's file is closed even if the next one cannot open; the recording has then
        // stopped.
        if (!OpenNamedByTime(path_.parent_path()) || !Begin(now))
            return false;
    }
    // Unsigned subtraction carries across the tick's wrap: started at 4294967000 and now 296, the
    // line's time is 592.
    if (!Write(csv_.Row(static_cast<std::uint32_t>(now - start_))))
        return false;
    ++lines_;
    return true;
}

bool TLiveRecorder::Write(const std::string& line)
{
    errno = 0;
    if (std::fputs(line.c_str(), file_.get()) < 0 || std::fputc('\n', file_.get()) == EOF
        || std::fflush(file_.get()) != 0) {
        // Some stdio failures leave errno at zero, so EIO stands in as the reason.
        failure_ = "cannot write the log " + path_.string() + ": " + Reason(errno ? errno : EIO)
            + "; recording stopped";
        file_.reset();
        return false;
    }
    return true;
}

void TLiveRecorder::Stop()
{
    if (!Recording())
        return;
    file_.reset();
    // The header is not counted in `lines_`, so a file holding only its header is removed; a file
    // Start replaced is kept.
    if (lines_ == 0 && created_) {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
}
