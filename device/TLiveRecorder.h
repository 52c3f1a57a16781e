// The datalog: the live values' CSV (TLiveValuesCsv, with units), a line per
// packet, each line flushed to the file as it is written so that a crash
// loses at most the packet under way. A recording going past midnight goes
// on in a new file, so that no log grows without end.
#pragma once

#include "device/LiveValuesCsv.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class TLiveRecorder {
public:
    using TWallClock = std::function<std::chrono::system_clock::time_point()>;

    // `wallClock` tells the date and time that name a file and end a day.
    explicit TLiveRecorder(const TSerialDataModule& table, TWallClock wallClock = std::chrono::system_clock::now);
    ~TLiveRecorder();
    TLiveRecorder(const TLiveRecorder&) = delete;
    TLiveRecorder& operator=(const TLiveRecorder&) = delete;

    // $XDG_DATA_HOME/vqp418/logs (default ~/.local/share/vqp418/logs); empty
    // when neither variable names an absolute folder.
    static std::filesystem::path Folder();
    // "20261212-230509.csv" in local time.
    static std::string FileNameFor(std::chrono::system_clock::time_point time);

    // Starts a log in `file`, replacing what it held, or with no file in a
    // new file of Folder() named by the date and time (created when missing;
    // "-2", "-3" ... after the time when that name is taken). Times count
    // from `now`. False, with the reason in Failure() and nothing recorded,
    // when the file cannot be written.
    bool Start(std::uint32_t now, const std::filesystem::path& file = {});
    // Writes one line of the values held now; past midnight, into a new file
    // beside the last, named by the date and time, its times counting from
    // `now`. False when the write failed: recording has then stopped, with
    // the reason in Failure().
    bool Record(std::uint32_t now);
    // A file this recording made that got no line is removed.
    void Stop();

    bool Recording() const { return file_ != nullptr; }
    // The file of the log under way or last written.
    const std::filesystem::path& File() const { return path_; }
    // The lines in File().
    long Lines() const { return lines_; }
    const std::string& Failure() const { return failure_; }

private:
    bool Open(const std::filesystem::path& file, bool exclusive);
    // A new file in `folder` named by the date and time.
    bool OpenNamedByTime(const std::filesystem::path& folder);
    // The header, times counting from `now`, the end of the day.
    bool Begin(std::uint32_t now);
    bool Write(const std::string& line);

    TLiveValuesCsv csv_;
    TWallClock wallClock_;
    std::chrono::system_clock::time_point dayEnd_;
    struct TCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, TCloser> file_;
    std::filesystem::path path_;
    bool created_ = false;
    std::uint32_t start_ = 0;
    long lines_ = 0;
    std::string failure_;
};
