// Replaces a file as a whole or not at all. The bytes go to a temporary file
// in the target's folder, which takes the target's name only once everything
// was written and flushed; until then an existing target stays as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

class TAtomicFileWriter {
public:
    explicit TAtomicFileWriter(std::filesystem::path target);
    // Removes the temporary file unless it was committed.
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

    // After a failed step the temporary file is gone, and Write and Commit fail.
    bool Open();
    bool Write(std::span<const std::uint8_t> bytes);
    bool Write(std::string_view text);
    // Flushes the temporary file and renames it over the target.
    bool Commit();

private:
    void Discard();

    std::filesystem::path target_;
    std::filesystem::path temp_;
    int fd_ = -1;
};

// Tests: the `step`-th step of any writer from now on (opening, each write,
// flushing, renaming; counted from 1) fails; 0 makes none fail.
void FailFileWriteStep(unsigned step);
