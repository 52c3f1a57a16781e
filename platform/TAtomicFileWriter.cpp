#include "platform/TAtomicFileWriter.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<unsigned> stepsBeforeFault{0};
std::atomic<unsigned> tempCounter{0};

// False when a test asked this step to fail.
bool StepAllowed()
{
    unsigned left = stepsBeforeFault.load();
    while (left != 0 && !stepsBeforeFault.compare_exchange_weak(left, left - 1)) {
    }
    return left != 1;
}

} // namespace

void FailFileWriteStep(unsigned step)
{
    stepsBeforeFault.store(step);
}

TAtomicFileWriter::TAtomicFileWriter(std::filesystem::path target) : target_(std::move(target)) {}

TAtomicFileWriter::~TAtomicFileWriter()
{
    Discard();
}

bool TAtomicFileWriter::Open()
{
    if (fd_ >= 0 || !StepAllowed())
        return false;
    // A name of our own rather than mkstemp's, so that the file gets the
    // mode that the user's umask gives new files.
    const std::string base = "." + target_.filename().string() + "." + std::to_string(getpid()) + ".";
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = target_;
        temp_.replace_filename(base + std::to_string(tempCounter++) + ".tmp");
        fd_ = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        temp_.clear();
        return false;
    }
    struct stat existing {};
    if (stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        fchmod(fd_, existing.st_mode & 07777);
    return true;
}

bool TAtomicFileWriter::Write(std::span<const std::uint8_t> bytes)
{
    if (fd_ < 0)
        return false;
    if (!StepAllowed()) {
        Discard();
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd_, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Discard();
            return false;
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
    if (!StepAllowed() || fsync(fd_) != 0) {
        Discard();
        return false;
    }
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 || !StepAllowed() || std::rename(temp_.c_str(), target_.c_str()) != 0) {
        Discard();
        return false;
    }
    temp_.clear();
    return true;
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
