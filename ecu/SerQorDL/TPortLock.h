// The simulated ECU's port, which one program holds at a time as it holds a
// serial port: an open link locks the file beside its EEPROM file (the EEPROM
// file's name with ".lock" after it) until it closes. The links of one
// process share the lock, so a program may open a second link to the ECU it
// drives; a link of another process finds the port in use.
#pragma once

#include "SimError.h"

#include <filesystem>
#include <string>

namespace SerQor {

class TPortLock {
public:
    TPortLock() = default;
    ~TPortLock() { Release(); }
    TPortLock(const TPortLock&) = delete;
    TPortLock& operator=(const TPortLock&) = delete;

    // Holds the port of `eeprom`, letting go of any other held. sePortInUse
    // when another process holds it. Where no lock file can be made (a folder
    // that cannot be written) the port counts as free: the EEPROM file can
    // then not be changed either.
    TSimError Acquire(const std::filesystem::path& eeprom);
    void Release();

    static std::filesystem::path LockFileOf(const std::filesystem::path& eeprom);

private:
    // The lock file's path, the key of the process's shared lock; empty while none is held.
    std::string held_;
};

} // namespace SerQor
