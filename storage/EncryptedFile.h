// The container of configuration files: a fixed header, 144 random bytes from
// which each file's key is derived, and the RC4 cipher text of the INI text.
#pragma once

#include "storage/TTextBlock.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

constexpr std::size_t ContainerHeaderSize = 22;
constexpr std::size_t ContainerRandomSize = 144;
constexpr std::size_t ContainerPrefixSize = ContainerHeaderSize + ContainerRandomSize;
// A configuration is under a kilobyte; a larger file is refused before it is read.
constexpr std::uint64_t ContainerMaxFileSize = 1 << 20;

// Enciphers the file `source` into the container `target`, which replaces an
// existing file only once all was written. False, with the reason in `why`,
// when the source cannot be read or the target must not be replaced or
// cannot be written (TAtomicFileWriter); a failure to obtain random bytes is
// also shown to the user.
bool WriteEncryptedFile(const std::filesystem::path& source, const std::filesystem::path& target,
                        std::string* why = nullptr);

// Deciphers the container `fileName` into a new block (count and plain text,
// no terminator) that replaces `block`. False, with `block` left as it was
// and the reason in `why`, when the file is missing, unreadable or not a
// regular file, larger than ContainerMaxFileSize, shorter than a container
// or ends before its announced size.
bool ReadEncryptedFile(const std::filesystem::path& fileName, TTextBlock& block, std::string* why = nullptr);

// The material the file's key is hashed from: for each of the 16 selector
// bytes, low bit first, the source byte 8 * i + b of every set bit b.
std::vector<std::uint8_t> ContainerKeyMaterial(std::span<const std::uint8_t, ContainerRandomSize> randomBytes);
