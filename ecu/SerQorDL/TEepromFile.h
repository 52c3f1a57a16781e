// The file that keeps the simulated EEPROM between processes: the magic
// "SQE1", the 256 bytes, then the CRC-32 of both, little-endian. It is
// replaced atomically, so a reader sees the old image or the new, never half.
#pragma once

#include "EcuMemory.h"

#include <cstdint>
#include <filesystem>
#include <span>

namespace SerQor {

enum class TEepromLoad {
    Loaded,
    Missing, // no file yet: the unit is new
    Corrupt  // unreadable, wrong size, magic or checksum; the file is left as it is
};

class TEepromFile {
public:
    static constexpr std::size_t FileSize = 4 + EepromSize + 4;

    explicit TEepromFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& Path() const { return path_; }
    TEepromLoad Load(TEepromBytes& bytes) const;
    // Writes a temporary file in the same folder, syncs it and renames it
    // over the old one; on failure the old file stays and the temporary goes.
    bool Save(const TEepromBytes& bytes) const;

    static std::uint32_t Crc32(std::span<const std::uint8_t> data);

private:
    std::filesystem::path path_;
};

} // namespace SerQor
