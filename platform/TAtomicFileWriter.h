// Replaces a file as a whole or not at all. The bytes go to a temporary file
// in the target's folder, which takes the target's name only once everything
// was written and flushed; until then an existing target stays as it was.
// A symbolic link is written through: the file it leads to is replaced and
// the link stays. Anything else that is not a regular file is refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

class TAtomicFileWriter {
public:
    explicit TAtomicFileWriter(std::filesystem::path target);
    // Removes the temporary file unless it was committed.
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

    // False, with the reason in `why`, when what is at `target` (or at the end
    // of its links) must not be replaced: a folder, a pipe, a device, a
    // socket, a read-only file, or a file in a folder that cannot be written.
    // Nothing there yet is no reason.
    static bool CanReplace(const std::filesystem::path& target, std::string* why = nullptr);

    // After a failed step the temporary file is gone, and Write and Commit fail.
    bool Open();
    bool Write(std::span<const std::uint8_t> bytes);
    bool Write(std::string_view text);
    // Flushes the temporary file and renames it over the target.
    bool Commit();
    // Why the last step failed, naming the file; empty while none has.
    const std::string& Error() const { return error_; }

private:
    bool Fail(std::string why);
    bool FailWithErrno(std::string_view what);
    void Discard();

    std::filesystem::path target_;
    // The target with its links followed: the file that is replaced.
    std::filesystem::path final_;
    std::filesystem::path temp_;
    int fd_ = -1;
    std::string error_;
};

// Tests: the `step`-th step of any writer from now on (opening, each write,
// flushing, renaming; counted from 1) fails; 0 makes none fail.
void FailFileWriteStep(unsigned step);

// The system calls every writer makes, so that tests can cut writes short,
// watch the flush and the rename, or take a temporary name first.
struct TFileWriterCalls {
    int (*open)(const char* path, int flags, unsigned mode);
    long (*write)(int fd, const void* bytes, unsigned long count);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*access)(const char* path, int mode);
};
TFileWriterCalls SystemFileWriterCalls();
// Tests: every writer makes `calls` from now on; returns those it made so far.
TFileWriterCalls SetFileWriterCalls(TFileWriterCalls calls);
