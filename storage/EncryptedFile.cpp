/*
 * Writes and reads the encrypted container of configuration files. Encipher copies a source file
 * into a TAtomicFileWriter as the header, 144 fresh random bytes and the RC4 stream of the
 * contents. Decipher checks the file's type and size, reads the same prefix and deciphers the rest
 * in one piece. Both derive the key from ContainerKeyMaterial of the random bytes, which
 * TContainerCipher hashes. The public functions wrap both, turning an allocation failure into a
 * false result with a reason.
 */
#include "storage/EncryptedFile.h"

#include "platform/Random.h"
#include "platform/TAtomicFileWriter.h"
#include "platform/UserInterface.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <nettle/arcfour.h>
#include <nettle/md5.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view HeaderText = "ENCRYPTED_FILE_V_01.01";
static_assert(HeaderText.size() == ContainerHeaderSize);
// The first 16 random bytes are the selector: their 128 bits each pick one of the remaining 128
// bytes (144 - 16).
constexpr std::size_t SelectorSize = 16;

// RC4 keyed with the MD5 digest of the key material, as the cryptographic
// provider derives a 128-bit key from a hash. The provider keeps the cipher's
// state between its calls, so one key stream runs through the whole text and
// the size of the pieces it is enciphered in never shows in the file.
class TContainerCipher {
public:
    explicit TContainerCipher(std::span<const std::uint8_t> material)
    {
        md5_ctx md5;
        md5_init(&md5);
        md5_update(&md5, material.size(), material.data());
        std::array<std::uint8_t, MD5_DIGEST_SIZE> key;
        md5_digest(&md5, key.size(), key.data());
        arcfour_set_key(&rc4_, key.size(), key.data());
    }

    void Crypt(std::span<std::uint8_t> bytes) { arcfour_crypt(&rc4_, bytes.size(), bytes.data(), bytes.data()); }

private:
    arcfour_ctx rc4_;
};

class TFileDescriptor {
public:
    // Every open is read-only and close-on-exec, and the destructor closes the descriptor, so each
    // early return releases it.
    TFileDescriptor(const std::filesystem::path& path, int flags) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC | flags)) {}
    ~TFileDescriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Get() const { return fd_; }

private:
    int fd_;
};

// Reads up to bytes.size() bytes; the count read, or -1 on a read error.
ssize_t ReadSome(int fd, std::span<std::uint8_t> bytes)
{
    std::size_t done = 0;
    // Short reads are continued and EINTR is retried, so getting fewer bytes than asked means the
    // end of the file was reached.
    while (done < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

bool ReadFully(int fd, std::span<std::uint8_t> bytes)
{
    return ReadSome(fd, bytes) == static_cast<ssize_t>(bytes.size());
}

std::string Quoted(const std::filesystem::path& path)
{
    return "\"" + path.string() + "\"";
}

// False, with the reason in `why`, for a file error at `path`.
bool FileFailed(std::string& why, std::string_view what, const std::filesystem::path& path)
{
    why = std::string(what) + " " + Quoted(path) + ": " + std::strerror(errno);
    return false;
}

bool Encipher(const std::filesystem::path& source, const std::filesystem::path& target, std::string& why)
{
    const TFileDescriptor in(source, 0);
    if (!in.IsOpen())
        return FileFailed(why, "cannot open", source);
    std::array<std::uint8_t, ContainerRandomSize> randomBytes;
    // Random bytes are fetched before the target writer is created, so this failure touches no
    // target.
    if (!RandomBytes(randomBytes)) {
        why = "no random bytes for the key";
        UserInterface().ShowMessage("Error during CryptAcquireContext!", "Errore", TMessageIcon::Error);
        return false;
    }
    TAtomicFileWriter out(target);
    const auto writeFailed = [&] {
        why = out.Error();
        return false;
    };
    // The header and random bytes are written in the clear; only what follows them is enciphered.
    if (!out.Open() || !out.Write(HeaderText) || !out.Write(randomBytes))
        return writeFailed();
    TContainerCipher cipher(ContainerKeyMaterial(randomBytes));
    std::array<std::uint8_t, 4096> buffer;
    for (;;) {
        const ssize_t got = ReadSome(in.Get(), buffer);
        if (got < 0)
            return FileFailed(why, "cannot read", source);
        if (got == 0)
            break;
        const auto piece = std::span(buffer).first(static_cast<std::size_t>(got));
        cipher.Crypt(piece);
        if (!out.Write(piece))
            return writeFailed();
    }
    // True once committed; otherwise the writer's error becomes the reason.
    return out.Commit() || writeFailed();
}

bool Decipher(const std::filesystem::path& fileName, TTextBlock& block, std::string& why)
{
    // A pipe chosen by mistake is refused as it is instead of waiting for a writer.
    const TFileDescriptor in(fileName, O_NONBLOCK);
    struct stat status {};
    if (!in.IsOpen())
        return FileFailed(why, "cannot open", fileName);
    if (fstat(in.Get(), &status) != 0)
        return FileFailed(why, "cannot read", fileName);
    // Only a regular file is read, so a directory, device or FIFO opened without blocking is
    // refused here.
    if (!S_ISREG(status.st_mode)) {
        why = Quoted(fileName) + " is not a regular file";
        return false;
    }
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size > ContainerMaxFileSize) {
        why = Quoted(fileName) + " is " + std::to_string(size)
            + " bytes long, too large for a configuration file (at most 1 MiB)";
        return false;
    }
    // A file under 166 bytes (22-byte header plus 144 random bytes) cannot hold the prefix.
    if (size < ContainerPrefixSize) {
        why = Quoted(fileName) + " is too short for a configuration file";
        return false;
    }
    std::array<std::uint8_t, ContainerPrefixSize> prefix;
    if (!ReadFully(in.Get(), prefix))
        return FileFailed(why, "cannot read", fileName);
    // The plain text is every byte after the prefix; the cast cannot lose bits because the size is
    // at most 1 MiB.
    TTextBlock plain = TTextBlock::WithCount(static_cast<std::uint32_t>(size - ContainerPrefixSize));
    // If the file shrank after fstat, this read comes up short and fails.
    if (!ReadFully(in.Get(), plain.MutableText())) {
        why = Quoted(fileName) + " ended before its announced size";
        return false;
    }
    // The key comes from the 144 bytes after the 22-byte header.
    TContainerCipher cipher(ContainerKeyMaterial(std::span(prefix).subspan<ContainerHeaderSize>()));
    cipher.Crypt(plain.MutableText());
    // block is replaced only after every check and read has succeeded.
    block = std::move(plain);
    return true;
}

} // namespace

// Example: a first selector byte of 0x05 has bits 0 and 2 set, adding source[0] and source[2]. The
// material holds one byte per set selector bit, from 0 to 128 bytes in all.
std::vector<std::uint8_t> ContainerKeyMaterial(std::span<const std::uint8_t, ContainerRandomSize> randomBytes)
{
    const auto selector = randomBytes.first<SelectorSize>();
    const auto source = randomBytes.subspan<SelectorSize>();
    std::vector<std::uint8_t> material;
    for (std::size_t i = 0; i < selector.size(); ++i)
        for (std::size_t bit = 0; bit < 8; ++bit)
            if (selector[i] & (1u << bit))
                material.push_back(source[8 * i + bit]);
    return material;
}

bool WriteEncryptedFile(const std::filesystem::path& source, const std::filesystem::path& target, std::string* why)
{
    std::string reason;
    bool written = false;
    // An allocation failure in Encipher becomes a false result. why, when given, receives the
    // reason, or empty text on success.
    try {
        written = Encipher(source, target, reason);
    } catch (const std::bad_alloc&) {
        reason = "out of memory";
    }
    if (why)
        *why = reason;
    return written;
}

bool ReadEncryptedFile(const std::filesystem::path& fileName, TTextBlock& block, std::string* why)
{
    std::string reason;
    bool read = false;
    try {
        read = Decipher(fileName, block, reason);
    } catch (const std::bad_alloc&) {
        reason = "out of memory";
    }
    if (why)
        *why = reason;
    return read;
}
