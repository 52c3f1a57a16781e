/*
 * Keeps the EEPROM image in a fixed-size file. Encode builds the whole file (magic, 256 bytes,
 * CRC-32); Load checks a file by re-encoding the bytes it found and comparing the result with all
 * it read; Save writes the encoding to a temporary file, syncs it and renames it over the old one,
 * then syncs the folder.
 */
#include "TEepromFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace SerQor {
namespace {

constexpr std::array<std::uint8_t, 4> Magic = {'S', 'Q', 'E', '1'};

using TFileBytes = std::array<std::uint8_t, TEepromFile::FileSize>;

TFileBytes Encode(const TEepromBytes& bytes)
{
    TFileBytes file{};
    std::copy(Magic.begin(), Magic.end(), file.begin());
    std::copy(bytes.begin(), bytes.end(), file.begin() + Magic.size());
    // The CRC covers magic and bytes and is stored lowest byte first after them.
    const std::uint32_t crc = TEepromFile::Crc32(std::span(file).first(Magic.size() + EepromSize));
    for (std::size_t i = 0; i < 4; ++i)
        file[Magic.size() + EepromSize + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    return file;
}

// The whole file, or false when it cannot be read or is not exactly the
// size of a file of ours (one byte more is enough to tell).
bool ReadExactly(int fd, TFileBytes& file)
{
    // One byte more than a valid file, so an oversized file is noticed instead of read in part.
    std::array<std::uint8_t, TEepromFile::FileSize + 1> buffer{};
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    if (done != file.size())
        return false;
    std::copy_n(buffer.begin(), file.size(), file.begin());
    return true;
}

bool WriteAll(int fd, std::span<const std::uint8_t> data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data = data.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes the rename itself durable.
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::uint32_t TEepromFile::Crc32(std::span<const std::uint8_t> data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : data) {
        crc ^= b;
        // Reflected CRC-32, polynomial 0xEDB88320; 0u - (crc & 1u) is all ones when the low bit is
        // set and zero otherwise, so the polynomial is XORed in only then.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

TEepromLoad TEepromFile::Load(TEepromBytes& bytes) const
{
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? TEepromLoad::Missing : TEepromLoad::Corrupt;
    TFileBytes file{};
    const bool read = ReadExactly(fd, file);
    ::close(fd);
    if (!read || !std::equal(Magic.begin(), Magic.end(), file.begin()))
        return TEepromLoad::Corrupt;
    TEepromBytes image;
    std::copy_n(file.begin() + Magic.size(), EepromSize, image.begin());
    // Re-encoding reproduces the magic and the bytes, so in effect this compares the stored CRC.
    if (Encode(image) != file)
        return TEepromLoad::Corrupt;
    bytes = image;
    return TEepromLoad::Loaded;
}

bool TEepromFile::Save(const TEepromBytes& bytes) const
{
    std::error_code ec;
    const std::filesystem::path folder = path_.has_parent_path() ? path_.parent_path() : ".";
    // A failure here is left to mkostemp, which then fails as well.
    std::filesystem::create_directories(folder, ec);
    // The temporary sits in the target's folder so that rename replaces within one filesystem.
    std::string temp = (folder / (path_.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const TFileBytes file = Encode(bytes);
    const bool written = WriteAll(fd, file) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), path_.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

} // namespace SerQor
