/*
 * Writes a file by creating a uniquely named temporary file beside the link-followed destination,
 * writing every byte to it, syncing it and renaming it over that destination. Inspect, shared by
 * CanReplace and Open, follows symbolic links and refuses what must not be replaced. Open, Write
 * and Commit run in that order on one writer, and any failed step goes through Fail, whose Discard
 * closes and unlinks the temporary file. Every system call except close, stat and unlink goes
 * through the replaceable `calls` table. A countdown shared by all writers lets tests make a
 * chosen step fail.
 */
#include "platform/TAtomicFileWriter.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

TFileWriterCalls SystemFileWriterCalls()
{
    return {
        [](const char* path, int flags, unsigned mode) { return ::open(path, flags, static_cast<mode_t>(mode)); },
        [](int fd, const void* bytes, unsigned long count) { return static_cast<long>(::write(fd, bytes, count)); },
        [](int fd) { return ::fsync(fd); },
        [](const char* from, const char* to) { return std::rename(from, to); },
        [](const char* path, int mode) { return ::access(path, mode); },
    };
}

namespace {

// As many links as the system itself follows before it gives up.
constexpr int MaxLinks = 40;

// Steps left before the one a test asked to fail; 0 means none is armed.
std::atomic<unsigned> stepsBeforeFault{0};
TFileWriterCalls calls = SystemFileWriterCalls();
// Shared by all writers, so writers in one process draw different temporary names.
std::atomic<unsigned> tempCounter{0};

// False when a test asked this step to fail.
bool StepAllowed()
{
    // Decrements atomically unless already 0, so concurrent steps each use one count. With
    // FailFileWriteStep(2), the first step sees 2 and passes, the second sees 1 and fails, and the
    // count rests at 0.
    unsigned left = stepsBeforeFault.load();
    while (left != 0 && !stepsBeforeFault.compare_exchange_weak(left, left - 1)) {
    }
    return left != 1;
}

// True, with errno set as a failed write sets it, when a test asked this
// step to fail.
bool StepFails()
{
    if (StepAllowed())
        return false;
    errno = EIO;
    return true;
}

std::string Quoted(const fs::path& path)
{
    return "\"" + path.string() + "\"";
}

// The target as the user named it, and where its links lead when they do.
std::string Named(const fs::path& target, const fs::path& final)
{
    return final == target ? Quoted(target) : Quoted(target) + " (a link to " + Quoted(final) + ")";
}

const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a pipe (FIFO)";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "something other than a file";
}

fs::path FolderOf(const fs::path& file)
{
    const fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Follows the links at `target` to the name that is finally written.
bool FollowLinks(const fs::path& target, fs::path& final, std::string& why)
{
    fs::path current = target;
    // A chain of 40 links is followed; if the 41st name read is still a link, the loop ends and
    // reports too many.
    for (int hop = 0; hop <= MaxLinks; ++hop) {
        struct stat status {};
        // A name that does not exist, or is not a link, ends the walk, so a missing target is
        // simply created later.
        if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            final = current;
            return true;
        }
        std::error_code ec;
        const fs::path next = fs::read_symlink(current, ec);
        if (ec) {
            why = "cannot read the link " + Quoted(current) + ": " + ec.message();
            return false;
        }
        // A relative link is resolved against the link's own folder, not the working directory.
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    why = Quoted(target) + " goes through too many symbolic links";
    return false;
}

// What is at `target` may be replaced; `final` is where its links lead.
bool Inspect(const fs::path& target, fs::path& final, std::string& why)
{
    if (!FollowLinks(target, final, why))
        return false;
    struct stat status {};
    // Nothing at the destination passes at once. The folder is not checked then, and Open reports
    // a missing or unwritable folder when it creates the temporary file.
    if (stat(final.c_str(), &status) != 0)
        return true;
    if (!S_ISREG(status.st_mode)) {
        why = Named(target, final) + " is " + KindOf(status.st_mode) + ", not a regular file";
        return false;
    }
    // No write permission for anyone is the file's read-only mark, which
    // holds for every user, the administrator too.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || calls.access(final.c_str(), W_OK) != 0) {
        why = Named(target, final) + " is read-only";
        return false;
    }
    const fs::path folder = FolderOf(final);
    // Creating the temporary file and renaming it need write and search permission on the folder.
    if (calls.access(folder.c_str(), W_OK | X_OK) != 0) {
        why = "the folder " + Quoted(folder) + " cannot be written: " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

void FailFileWriteStep(unsigned step)
{
    stepsBeforeFault.store(step);
}

TFileWriterCalls SetFileWriterCalls(TFileWriterCalls replacement)
{
    return std::exchange(calls, replacement);
}

TAtomicFileWriter::TAtomicFileWriter(fs::path target) : target_(std::move(target)) {}

TAtomicFileWriter::~TAtomicFileWriter()
{
    Discard();
}

bool TAtomicFileWriter::CanReplace(const fs::path& target, std::string* why)
{
    fs::path final;
    std::string reason;
    const bool can = Inspect(target, final, reason);
    if (why)
        *why = reason;
    return can;
}

bool TAtomicFileWriter::Open()
{
    // An open writer refuses a second Open and leaves error_ as it is.
    if (fd_ >= 0)
        return false;
    error_.clear();
    std::string why;
    if (!Inspect(target_, final_, why))
        return Fail(why);
    if (StepFails())
        return FailWithErrno("cannot write " + Quoted(target_));
    const fs::path folder = FolderOf(final_);
    // A short name of our own: the target's name may already be as long as
    // a name can be, and mkstemp's files would not get the mode the user's
    // umask gives new files.
    const std::string base = ".vqp" + std::to_string(getpid()) + "-";
    // Up to 100 names are tried. A taken name (EEXIST) moves the counter on, any other error stops
    // at once, and O_EXCL keeps an existing file from being reused.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = folder / (base + std::to_string(tempCounter++) + ".tmp");
        fd_ = calls.open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        temp_.clear();
        if (errno == ENOENT)
            return Fail("the folder " + Quoted(folder) + " does not exist");
        return FailWithErrno("cannot create a file in the folder " + Quoted(folder));
    }
    struct stat existing {};
    // The new file takes the replaced file's mode bits, so the rename keeps its permissions. A
    // fresh target keeps 0666 less the umask.
    if (stat(final_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        fchmod(fd_, existing.st_mode & 07777);
    return true;
}

bool TAtomicFileWriter::Write(std::span<const std::uint8_t> bytes)
{
    if (fd_ < 0)
        return false;
    if (StepFails())
        return FailWithErrno("cannot write " + Quoted(target_));
    std::size_t done = 0;
    // A write may take fewer bytes than asked; the loop resumes after them and retries a write cut
    // short by a signal (EINTR).
    while (done < bytes.size()) {
        const long written = calls.write(fd_, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return FailWithErrno("cannot write " + Quoted(target_));
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool TAtomicFileWriter::Write(std::string_view text)
{
    return Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool TAtomicFileWriter::Commit()
{
    if (fd_ < 0)
        return false;
    // The sync runs before the rename, so the data is on disk before the name points at it.
    if (StepFails() || calls.fsync(fd_) != 0)
        return FailWithErrno("cannot write " + Quoted(target_));
    const int fd = fd_;
    // fd_ is cleared before close so Discard cannot close it twice. temp_ is still set, so a
    // failure here unlinks the temporary file.
    fd_ = -1;
    if (close(fd) != 0)
        return FailWithErrno("cannot write " + Quoted(target_));
    if (StepFails() || calls.rename(temp_.c_str(), final_.c_str()) != 0)
        return FailWithErrno("cannot replace " + Named(target_, final_));
    // Clearing temp_ keeps the destructor's Discard from unlinking the file that now holds the
    // target's name.
    temp_.clear();
    return true;
}

bool TAtomicFileWriter::Fail(std::string why)
{
    Discard();
    error_ = std::move(why);
    return false;
}

bool TAtomicFileWriter::FailWithErrno(std::string_view what)
{
    // errno is saved first, because building the message may change it.
    const int code = errno;
    return Fail(std::string(what) + ": " + std::strerror(code));
}

void TAtomicFileWriter::Discard()
{
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        unlink(temp_.c_str());
        temp_.clear();
    }
}
