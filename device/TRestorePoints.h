// Restore points: the ECU's configuration kept as configuration files in the
// user's data folder, one folder per identification record (which names the
// ECU's model, not the car, so the units of one model share it), at every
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
    // When it was made, to the second, as the clock then said.
    std::chrono::system_clock::time_point time;
    TRestoreReason reason = TRestoreReason::Connect;
    // The place in the order its folder's points were made, from 1; 0 for the
    // points of earlier versions, which come before every numbered one.
    long order = 0;
    // Earlier versions told apart the points of one second by this, from 1.
    int sequence = 1;
};

// "2026-12-12 23:05:09": the time of a restore point in local time.
std::string RestorePointTimeText(const TRestorePoint& point);

class TRestorePoints {
public:
    // Every point of a model younger than this is kept ...
    static constexpr std::chrono::hours KeptAge{365 * 24};
    // ... and at least this many of the newest, whatever their age ...
    static constexpr std::size_t KeptAtLeast = 50;
    // ... but never more than this many: a few megabytes.
    static constexpr std::size_t KeptAtMost = 20000;

    using TWallClock = std::function<std::chrono::system_clock::time_point()>;

    // $XDG_DATA_HOME/vqp418/restore-points when XDG_DATA_HOME is an absolute
    // path, else ~/.local/share/vqp418/restore-points; empty when neither is known.
    static std::filesystem::path Folder();
    // The folder of one model's restore points: its record in hexadecimal.
    static std::filesystem::path EcuFolder(const TIdentificationRecord& ecu);

    // The restore points of the model of `ecu`, the last made first. With
    // `why`, the reason the folder could not be read, else empty; no folder
    // yet is no reason.
    std::vector<TRestorePoint> List(const TIdentificationRecord& ecu, std::string* why = nullptr) const;
    using TFolderPoints = std::vector<std::pair<std::string, std::vector<TRestorePoint>>>;
    // The restore points of every model, each folder with its own last made
    // first. False, with the reason naming the folder in `why`, when a folder
    // could not be read.
    bool ListAll(TFolderPoints& all, std::string& why) const;

    enum class TKept { Written, SameAsNewest, Failed };
    // Keeps the configuration file text `plain` as the newest restore point
    // of `ecu`'s model, unless the last made one holds the same text, and
    // removes those no longer kept (see KeptAge). Never replaces a restore
    // point: a name another program took meanwhile makes the next one.
    // Failed, with the reason in `why`, when it could not be written.
    TKept Keep(const TIdentificationRecord& ecu, TRestoreReason reason, std::string_view plain, std::string& why);

    // Tests: the clock that dates new restore points; the system clock by default.
    void SetWallClock(TWallClock clock) { clock_ = std::move(clock); }

private:
    static std::vector<TRestorePoint> ListFolder(const std::filesystem::path& folder, std::string* why);
    // `points` the last made first.
    void RemoveNoLongerKept(const std::vector<TRestorePoint>& points) const;

    TWallClock clock_ = [] { return std::chrono::system_clock::now(); };
};
