/*
 * Stores restore points as configuration files whose names alone carry their time, reason and
 * order, so listing a folder recovers everything about them. StampOf, FileNameOf and ParseFileName
 * convert between points and names; two older name layouts are still read. MadeLater sorts points
 * newest first. Keep reads the folder to find the next order, writes under a temporary name of its
 * own, hard-links that file under the point's name and then prunes with RemoveNoLongerKept.
 */
#include "device/TRestorePoints.h"

#include "device/EcuConnect.h"
#include "device/TConfigurationFile.h"
#include "storage/EncryptedFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;
using std::chrono::system_clock;

namespace {

// The order ReasonOf searches when it maps a word back to its reason.
constexpr std::array Reasons = {TRestoreReason::Connect, TRestoreReason::Erase, TRestoreReason::Load};
constexpr std::string_view Extension = ".omx";
// "YYYYMMDD-HHMMSS", in UTC, so that the names sort as the times do
// whatever the local clock's changes.
constexpr std::size_t StampLength = 15;

std::string StampOf(system_clock::time_point time)
{
    const std::time_t seconds = system_clock::to_time_t(time);
    std::tm utc{};
    // gmtime_r gives UTC; the 32-byte buffer holds the 15 stamp characters and the terminator.
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return stamp;
}

std::optional<system_clock::time_point> TimeOfStamp(std::string_view stamp)
{
    // Worked: "20261212-230509" yields the fields 2026, 12, 12, 23, 05 and 09.
    if (stamp.size() != StampLength || stamp[8] != '-')
        return std::nullopt;
    int fields[6] = {};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    std::size_t at = 0;
    for (int i = 0; i < 6; ++i) {
        // Skips the dash at index 8, between the date fields and the time fields.
        if (at == 8)
            ++at;
        for (int d = 0; d < widths[i]; ++d, ++at) {
            if (stamp[at] < '0' || stamp[at] > '9')
                return std::nullopt;
            fields[i] = fields[i] * 10 + (stamp[at] - '0');
        }
    }
    using namespace std::chrono;
    const year_month_day date{year(fields[0]), month(static_cast<unsigned>(fields[1])),
                              day(static_cast<unsigned>(fields[2]))};
    // A 13th month or a 61st second is not a time this program wrote.
    if (!date.ok() || fields[3] > 23 || fields[4] > 59 || fields[5] > 59)
        return std::nullopt;
    return sys_days(date) + hours(fields[3]) + minutes(fields[4]) + seconds(fields[5]);
}

// A restore point's file name: the time it was made, what made it and its
// place in the order of making, which the time cannot give once a clock was
// put back: "20261212-230509-erase-17.omx".
std::string FileNameOf(const TRestorePoint& point)
{
    return StampOf(point.time) + "-" + std::string(RestoreReasonName(point.reason)) + "-"
           + std::to_string(point.order) + std::string(Extension);
}

std::optional<long> NumberOf(std::string_view digits, long least)
{
    // At most nine digits, so std::stol cannot overflow even a 32-bit long; a value below least,
    // such as "0" for an order, is refused.
    if (digits.empty() || digits.size() > 9
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const long number = std::stol(std::string(digits));
    if (number < least)
        return std::nullopt;
    return number;
}

std::optional<TRestoreReason> ReasonOf(std::string_view word)
{
    const auto reason = std::find_if(Reasons.begin(), Reasons.end(),
                                     [&](TRestoreReason r) { return RestoreReasonName(r) == word; });
    if (reason == Reasons.end())
        return std::nullopt;
    return *reason;
}

// "erase-17", or as earlier versions wrote it, "erase" or "3-erase".
bool ParseAfterStamp(std::string_view rest, TRestorePoint& point)
{
    const std::size_t dash = rest.find('-');
    // No dash: the whole rest must be a reason word, and order stays 0, which is the oldest
    // layout.
    if (dash == std::string_view::npos) {
        const auto reason = ReasonOf(rest);
        point.reason = reason.value_or(TRestoreReason::Connect);
        return reason.has_value();
    }
    const std::string_view before = rest.substr(0, dash);
    const std::string_view after = rest.substr(dash + 1);
    // Current layout, "erase-17": reason Erase and order 17; the order must be at least 1.
    if (const auto reason = ReasonOf(before)) {
        const auto order = NumberOf(after, 1);
        point.reason = *reason;
        point.order = order.value_or(0);
        return order.has_value();
    }
    // Older layout, "3-erase": a sequence below 2 is refused, and order stays 0.
    const auto sequence = NumberOf(before, 2);
    const auto reason = ReasonOf(after);
    if (!sequence || !reason)
        return false;
    point.sequence = static_cast<int>(*sequence);
    point.reason = *reason;
    return true;
}

// Files of other names in the folder are not ours: never listed, never removed.
std::optional<TRestorePoint> ParseFileName(const fs::path& path)
{
    std::string name = path.filename().string();
    if (!name.ends_with(Extension))
        return std::nullopt;
    name.resize(name.size() - Extension.size());
    TRestorePoint point;
    point.path = path;
    const auto time = TimeOfStamp(std::string_view(name).substr(0, StampLength));
    // At least one character must follow the dash after the stamp.
    if (!time || name.size() < StampLength + 2 || name[StampLength] != '-')
        return std::nullopt;
    point.time = *time;
    if (!ParseAfterStamp(std::string_view(name).substr(StampLength + 1), point))
        return std::nullopt;
    return point;
}

bool MadeLater(const TRestorePoint& a, const TRestorePoint& b)
{
    // The order is compared first, so every numbered point sorts before the order-0 points of
    // older layouts; the path decides last, so no two files compare equal.
    if (a.order != b.order)
        return a.order > b.order;
    if (a.time != b.time)
        return a.time > b.time;
    if (a.sequence != b.sequence)
        return a.sequence > b.sequence;
    return a.path > b.path;
}

std::string Quoted(const fs::path& path)
{
    return "\"" + path.string() + "\"";
}

// Gives the complete file `written` the name of `point`, or of the next place
// in the order while another program's point has it: never over a restore point.
bool LinkAsNew(const fs::path& written, TRestorePoint& point, std::string& why)
{
    for (;;) {
        point.path = written.parent_path() / FileNameOf(point);
        // link() gives the written file a second name and fails with EEXIST rather than replace a
        // name already taken; the next order is then tried, so a taken 17 becomes 18.
        if (link(written.c_str(), point.path.c_str()) == 0)
            return true;
        if (errno != EEXIST) {
            why = "cannot create " + Quoted(point.path) + ": " + std::strerror(errno);
            return false;
        }
        ++point.order;
    }
}

// Together with the process id, this gives each write a temporary name of its own across threads
// and across processes.
std::atomic<unsigned> writtenCounter{0};

} // namespace

std::string_view RestoreReasonName(TRestoreReason reason)
{
    switch (reason) {
    case TRestoreReason::Connect: return "connect";
    case TRestoreReason::Erase: return "erase";
    case TRestoreReason::Load: return "load";
    }
    // Reached only by a value outside the three enumerators.
    return "connect";
}

std::string RestorePointTimeText(const TRestorePoint& point)
{
    const std::time_t seconds = system_clock::to_time_t(point.time);
    std::tm local{};
    // Local time, unlike the UTC in the file names.
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

fs::path TRestorePoints::Folder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // Only absolute paths count, as the XDG Base Directory specification ignores relative ones.
    if (data && data[0] == '/')
        return fs::path(data) / "vqp418" / "restore-points";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return fs::path(home) / ".local" / "share" / "vqp418" / "restore-points";
    return {};
}

fs::path TRestorePoints::EcuFolder(const TIdentificationRecord& ecu)
{
    std::string name = IdentificationText(ecu);
    // Spaces are removed, so the folder name is one unbroken word.
    std::erase(name, ' ');
    return Folder() / name;
}

std::vector<TRestorePoint> TRestorePoints::ListFolder(const fs::path& folder, std::string* why)
{
    std::vector<TRestorePoint> points;
    std::error_code ec;
    // The error_code overloads mean nothing is thrown; the loop stops at the first error, and
    // files whose names do not parse are skipped.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            if (auto point = ParseFileName(it->path()))
                points.push_back(std::move(*point));
    // No folder yet: no restore point made yet.
    if (ec && ec != std::errc::no_such_file_or_directory && why)
        *why = "cannot read the folder " + Quoted(folder) + ": " + ec.message();
    std::sort(points.begin(), points.end(), MadeLater);
    return points;
}

std::vector<TRestorePoint> TRestorePoints::List(const TIdentificationRecord& ecu, std::string* why) const
{
    if (why)
        why->clear();
    // With no data folder, the list is empty and why stays empty.
    return Folder().empty() ? std::vector<TRestorePoint>{} : ListFolder(EcuFolder(ecu), why);
}

bool TRestorePoints::ListAll(TFolderPoints& all, std::string& why) const
{
    all.clear();
    why.clear();
    const fs::path folder = Folder();
    if (folder.empty())
        return true;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_directory(ec))
            continue;
        // One unreadable model folder ends the whole listing with false; all keeps the folders
        // listed before it.
        auto points = ListFolder(it->path(), &why);
        if (!why.empty())
            return false;
        if (!points.empty())
            all.emplace_back(it->path().filename().string(), std::move(points));
    }
    if (ec && ec != std::errc::no_such_file_or_directory) {
        why = "cannot read the folder " + Quoted(folder) + ": " + ec.message();
        return false;
    }
    // Folders are sorted by name; each folder's points are already newest first.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return true;
}

TRestorePoints::TKept TRestorePoints::Keep(const TIdentificationRecord& ecu, TRestoreReason reason,
                                           std::string_view plain, std::string& why)
{
    why.clear();
    if (Folder().empty()) {
        why = "neither XDG_DATA_HOME nor HOME names a folder for restore points";
        return TKept::Failed;
    }
    const fs::path folder = EcuFolder(ecu);
    std::error_code ec;
    // create_directories reports no error when the folder already exists.
    fs::create_directories(folder, ec);
    if (ec) {
        why = "cannot create the folder " + Quoted(folder) + ": " + ec.message();
        return TKept::Failed;
    }
    // Without the points made so far the next place in their order is unknown.
    const std::vector<TRestorePoint> points = ListFolder(folder, &why);
    if (!why.empty())
        return TKept::Failed;
    if (!points.empty()) {
        // One that cannot be read is no reason to keep none.
        TTextBlock newest;
        // The newest point is decrypted and compared with plain; equal text writes nothing.
        if (ReadEncryptedFile(points.front().path, newest) && newest.Text() == plain)
            return TKept::SameAsNewest;
    }
    TRestorePoint point;
    point.reason = reason;
    // Floored to whole seconds, since the stamp holds none, so a relisted point has the same time
    // as the one kept.
    point.time = std::chrono::floor<std::chrono::seconds>(clock_());
    // Worked: with the newest point at order 17 the new one is 18; an empty folder starts at 1.
    point.order = points.empty() ? 1 : points.front().order + 1;

    // Written whole under a name of this process's own, then named.
    const fs::path written =
        folder / (".new-" + std::to_string(getpid()) + "-" + std::to_string(writtenCounter++) + std::string(Extension));
    // The link is made only after the whole file was written.
    const bool kept = TConfigurationFile::WriteContainer(plain, written, &why) && LinkAsNew(written, point, why);
    // The temporary name is removed in every case; after a link, the data remains under the
    // point's name.
    fs::remove(written, ec);
    if (!kept)
        return TKept::Failed;
    std::vector<TRestorePoint> made = points;
    // The new point goes to the front, keeping the newest-first order RemoveNoLongerKept expects.
    made.insert(made.begin(), point);
    RemoveNoLongerKept(made);
    return TKept::Written;
}

void TRestorePoints::RemoveNoLongerKept(const std::vector<TRestorePoint>& points) const
{
    const system_clock::time_point now = clock_();
    std::error_code ec;
    // Worked: indexes 0 to 49 are always kept; index 20000 and beyond are always removed. In
    // between, a point goes once it is older than 365 days, so index 59, made 400 days ago, is
    // removed.
    for (std::size_t i = KeptAtLeast; i < points.size(); ++i)
        if (i >= KeptAtMost || now - points[i].time > KeptAge)
            fs::remove(points[i].path, ec);
}
