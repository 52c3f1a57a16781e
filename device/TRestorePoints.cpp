#include "device/TRestorePoints.h"

#include "device/EcuConnect.h"
#include "device/TConfigurationFile.h"
#include "storage/EncryptedFile.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace fs = std::filesystem;
using std::chrono::system_clock;

namespace {

constexpr std::array Reasons = {TRestoreReason::Connect, TRestoreReason::Erase, TRestoreReason::Load};
constexpr std::string_view Extension = ".omx";
// "YYYYMMDD-HHMMSS", in UTC, so that the names sort as the times do
// whatever the local clock's changes.
constexpr std::size_t StampLength = 15;

std::string StampOf(system_clock::time_point time)
{
    const std::time_t seconds = system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return stamp;
}

std::optional<system_clock::time_point> TimeOfStamp(std::string_view stamp)
{
    if (stamp.size() != StampLength || stamp[8] != '-')
        return std::nullopt;
    int fields[6] = {};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    std::size_t at = 0;
    for (int i = 0; i < 6; ++i) {
        if (at == 8)
            ++at;
        for (int d = 0; d < widths[i]; ++d, ++at) {
            if (stamp[at] < '0' || stamp[at] > '9')
                return std::nullopt;
            fields[i] = fields[i] * 10 + (stamp[at] - '0');
        }
    }
    std::tm utc{};
    utc.tm_year = fields[0] - 1900;
    utc.tm_mon = fields[1] - 1;
    utc.tm_mday = fields[2];
    utc.tm_hour = fields[3];
    utc.tm_min = fields[4];
    utc.tm_sec = fields[5];
    const system_clock::time_point time = system_clock::from_time_t(timegm(&utc));
    // A 13th month or a 61st second is not a time this program wrote.
    if (StampOf(time) != stamp)
        return std::nullopt;
    return time;
}

// A restore point's file name: stamp, a sequence above 1 only when the
// second was taken, what made it.
std::string FileNameOf(const TRestorePoint& point)
{
    std::string name = StampOf(point.time);
    if (point.sequence > 1)
        name += "-" + std::to_string(point.sequence);
    return name + "-" + std::string(RestoreReasonName(point.reason)) + std::string(Extension);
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
    if (!time || name.size() < StampLength + 2 || name[StampLength] != '-')
        return std::nullopt;
    point.time = *time;
    std::string_view rest = std::string_view(name).substr(StampLength + 1);
    if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
        const std::string_view sequence = rest.substr(0, dash);
        if (sequence.empty() || sequence.size() > 6
            || !std::all_of(sequence.begin(), sequence.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        point.sequence = std::stoi(std::string(sequence));
        if (point.sequence < 2)
            return std::nullopt;
        rest.remove_prefix(dash + 1);
    }
    const auto reason = std::find_if(Reasons.begin(), Reasons.end(),
                                     [&](TRestoreReason r) { return RestoreReasonName(r) == rest; });
    if (reason == Reasons.end())
        return std::nullopt;
    point.reason = *reason;
    return point;
}

bool NewerFirst(const TRestorePoint& a, const TRestorePoint& b)
{
    if (a.time != b.time)
        return a.time > b.time;
    if (a.sequence != b.sequence)
        return a.sequence > b.sequence;
    return a.path > b.path;
}

} // namespace

std::string_view RestoreReasonName(TRestoreReason reason)
{
    switch (reason) {
    case TRestoreReason::Connect: return "connect";
    case TRestoreReason::Erase: return "erase";
    case TRestoreReason::Load: return "load";
    }
    return "connect";
}

std::string RestorePointTimeText(const TRestorePoint& point)
{
    const std::time_t seconds = system_clock::to_time_t(point.time);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

fs::path TRestorePoints::Folder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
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
    std::erase(name, ' ');
    return Folder() / name;
}

std::vector<TRestorePoint> TRestorePoints::ListFolder(const fs::path& folder)
{
    std::vector<TRestorePoint> points;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            if (auto point = ParseFileName(it->path()))
                points.push_back(std::move(*point));
    std::sort(points.begin(), points.end(), NewerFirst);
    return points;
}

std::vector<TRestorePoint> TRestorePoints::List(const TIdentificationRecord& ecu) const
{
    return Folder().empty() ? std::vector<TRestorePoint>{} : ListFolder(EcuFolder(ecu));
}

std::vector<std::pair<std::string, std::vector<TRestorePoint>>> TRestorePoints::ListAll() const
{
    std::vector<std::pair<std::string, std::vector<TRestorePoint>>> all;
    const fs::path folder = Folder();
    if (folder.empty())
        return all;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec))
            if (auto points = ListFolder(it->path()); !points.empty())
                all.emplace_back(it->path().filename().string(), std::move(points));
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return all;
}

TRestorePoints::TKept TRestorePoints::Keep(const TIdentificationRecord& ecu, TRestoreReason reason,
                                           std::string_view plain, std::string& why)
{
    if (Folder().empty()) {
        why = "neither XDG_DATA_HOME nor HOME names a folder for restore points";
        return TKept::Failed;
    }
    const fs::path folder = EcuFolder(ecu);
    const std::vector<TRestorePoint> points = ListFolder(folder);
    if (!points.empty()) {
        TTextBlock newest;
        if (ReadEncryptedFile(points.front().path, newest) && newest.Text() == plain)
            return TKept::SameAsNewest;
    }
    TRestorePoint point;
    point.reason = reason;
    point.time = std::chrono::floor<std::chrono::seconds>(clock_());
    // A clock put back never dates a restore point before the newest one.
    if (!points.empty() && point.time <= points.front().time) {
        point.time = points.front().time;
        point.sequence = points.front().sequence + 1;
    }
    point.path = folder / FileNameOf(point);

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        why = "cannot create the folder \"" + folder.string() + "\": " + ec.message();
        return TKept::Failed;
    }
    if (!TConfigurationFile::WriteContainer(plain, point.path, &why))
        return TKept::Failed;
    RemoveBeyondKept(folder);
    return TKept::Written;
}

void TRestorePoints::RemoveBeyondKept(const fs::path& folder)
{
    const std::vector<TRestorePoint> points = ListFolder(folder);
    std::error_code ec;
    for (std::size_t i = Kept; i < points.size(); ++i)
        fs::remove(points[i].path, ec);
}
