#include "TPortLock.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace SerQor {
namespace {

struct TSharedLock {
    int fd = -1;
    int links = 0;
};

// A lock taken twice by one process on two descriptors would refuse the
// second: the process keeps one descriptor per lock file for all its links.
std::mutex sharedLocksGuard;
std::map<std::string, TSharedLock>& SharedLocks()
{
    static std::map<std::string, TSharedLock> locks;
    return locks;
}

} // namespace

std::filesystem::path TPortLock::LockFileOf(const std::filesystem::path& eeprom)
{
    std::filesystem::path lock = eeprom;
    lock += ".lock";
    return lock;
}

TSimError TPortLock::Acquire(const std::filesystem::path& eeprom)
{
    Release();
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file = fs::weakly_canonical(fs::absolute(LockFileOf(eeprom), ec), ec);
    const std::string key = file.string();
    std::lock_guard guard(sharedLocksGuard);
    auto& locks = SharedLocks();
    if (const auto shared = locks.find(key); shared != locks.end()) {
        ++shared->second.links;
        held_ = key;
        return seNone;
    }
    fs::create_directories(file.parent_path(), ec);
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return seNone;
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const bool inUse = errno == EWOULDBLOCK;
        ::close(fd);
        // A file system without locks cannot tell: the port counts as free.
        return inUse ? sePortInUse : seNone;
    }
    locks.emplace(key, TSharedLock{fd, 1});
    held_ = key;
    return seNone;
}

void TPortLock::Release()
{
    if (held_.empty())
        return;
    std::lock_guard guard(sharedLocksGuard);
    auto& locks = SharedLocks();
    if (const auto shared = locks.find(held_); shared != locks.end() && --shared->second.links == 0) {
        // Closing the last descriptor ends the lock.
        ::close(shared->second.fd);
        locks.erase(shared);
    }
    held_.clear();
}

} // namespace SerQor
