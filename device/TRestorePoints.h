// Restore points: the ECU's configuration kept as configuration files in the
// user's data folder, one folder per ECU identification record, at every
// connect and before every erase and load, so that none of them loses the
// only copy of a car's configuration.
#pragma once

#include "link/Identification.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What made a restore point.
enum class TRestoreReason { Connect, Erase, Load };

// "connect", "erase", "load": the word in a restore point's file name.
std::string_view RestoreReasonName(TRestoreReason reason);

struct TRestorePoint {
    std::filesystem::path path;
    // When it was made, to the second.
    std::chrono::system_clock::time_point time;
    TRestoreReason reason = TRestoreReason::Connect;
    // Tells apart restore points of the same second, from 1.
    int sequence = 1;
};

// "2026-12-12 23:05:09": the time of a restore point in local time.
std::string RestorePointTimeText(const TRestorePoint& point);

class TRestorePoints {
public:
    // How many restore points of one ECU are kept.
    static constexpr std::size_t Kept = 50;

    using TWallClock = std::function<std::chrono::system_clock::time_point()>;

    // $XDG_DATA_HOME/vqp418/restore-points when XDG_DATA_HOME is an absolute
    // path, else ~/.local/share/vqp418/restore-points; empty when neither is known.
    static std::filesystem::path Folder();
    // The folder of one ECU's restore points: its record in hexadecimal.
    static std::filesystem::path EcuFolder(const TIdentificationRecord& ecu);

    // The restore points of `ecu`, newest first.
    std::vector<TRestorePoint> List(const TIdentificationRecord& ecu) const;
    // The restore points of every ECU, each ECU's folder with its own newest first.
    std::vector<std::pair<std::string, std::vector<TRestorePoint>>> ListAll() const;

    enum class TKept { Written, SameAsNewest, Failed };
    // Keeps the configuration file text `plain` as the newest restore point
    // of `ecu`, unless the newest one holds the same text, and removes the
    // oldest beyond Kept. Failed, with the reason in `why`, when it could not
    // be written.
    TKept Keep(const TIdentificationRecord& ecu, TRestoreReason reason, std::string_view plain, std::string& why);

    // Tests: the clock that dates new restore points; the system clock by default.
    void SetWallClock(TWallClock clock) { clock_ = std::move(clock); }

private:
    static std::vector<TRestorePoint> ListFolder(const std::filesystem::path& folder);
    static void RemoveBeyondKept(const std::filesystem::path& folder);

    TWallClock clock_ = [] { return std::chrono::system_clock::now(); };
};
