/*
 * Stores each key as one file of quoted "name"=value lines under a settings folder, and the file
 * name is derived from the key path. Reads parse the whole file on each call without locking.
 * Every change goes through UpdateValues, which locks a side file, rereads the values, applies the
 * change and replaces the file whole. OpenKey must succeed first, because reads and writes use the
 * file it records; with an empty path they return false.
 */
#include "storage/TSettingsStore.h"

#include "platform/TAtomicFileWriter.h"
#include "storage/TextRules.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <variant>
#include <vector>

namespace fs = std::filesystem;

namespace {

// No settings file of ours comes near this; a larger one is not ours.
constexpr off_t MaxFileSize = 1 << 20;
// The header starts with ";" rather than a quote, so ParseLine rejects it and readers skip it.
constexpr std::string_view Header =
    "; Per-user settings: \"name\"=\"text\" or \"name\"=dword:<8 hex digits>\n";
constexpr std::string_view DwordTag = "dword:";

using TSettingsValues = std::vector<TSettingsValue>;

enum class TFileState { Missing, Read, Unreadable };

TSettingsValues::iterator FindValue(TSettingsValues& values, std::string_view name)
{
    return std::find_if(values.begin(), values.end(),
                        [name](const TSettingsValue& v) { return SameName(v.name, name); });
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = FoldedAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

constexpr std::string_view HexDigits = "0123456789abcdef";

// A quoted text with backslash escapes, so that any byte survives a line.
std::string Quote(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += HexDigits[byte >> 4];
            out += HexDigits[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

// Reads a quoted text starting at `pos` and moves past it.
std::optional<std::string> Unquote(std::string_view line, std::size_t& pos)
{
    if (pos >= line.size() || line[pos] != '"')
        return std::nullopt;
    std::string out;
    // On success pos ends just past the closing quote. An unterminated text, a lone backslash at
    // the end or an unknown escape gives nullopt.
    for (++pos; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++pos >= line.size())
            return std::nullopt;
        const char escaped = line[pos];
        if (escaped == '"' || escaped == '\\') {
            out += escaped;
        } else if (escaped == 'n') {
            out += '\n';
        } else if (escaped == 'x' && pos + 2 < line.size() && HexDigit(line[pos + 1]) >= 0
                   && HexDigit(line[pos + 2]) >= 0) {
            out += static_cast<char>(HexDigit(line[pos + 1]) * 16 + HexDigit(line[pos + 2]));
            pos += 2;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<TSettingsValue> ParseLine(std::string_view line)
{
    std::size_t pos = 0;
    auto name = Unquote(line, pos);
    if (!name || pos >= line.size() || line[pos] != '=')
        return std::nullopt;
    ++pos;
    // An integer is "dword:" followed by one to eight hex digits, kept as a bit pattern:
    // "dword:ffffffff" reads as -1, and "dword:" alone is refused.
    if (line.substr(pos, DwordTag.size()) == DwordTag) {
        const std::string_view digits = line.substr(pos + DwordTag.size());
        std::uint32_t bits = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), bits, 16);
        if (digits.empty() || digits.size() > 8 || ec != std::errc()
            || end != digits.data() + digits.size())
            return std::nullopt;
        return TSettingsValue{std::move(*name), static_cast<std::int32_t>(bits)};
    }
    auto text = Unquote(line, pos);
    // A text value must end the line exactly; anything after its closing quote makes the whole
    // line damaged.
    if (!text || pos != line.size())
        return std::nullopt;
    return TSettingsValue{std::move(*name), std::move(*text)};
}

std::string FormatLine(const TSettingsValue& value)
{
    std::string line = Quote(value.name) + '=';
    if (const auto* number = std::get_if<std::int32_t>(&value.data)) {
        const auto bits = static_cast<std::uint32_t>(*number);
        line += DwordTag;
        // Always writes eight digits, high nibble first: 10 gives "0000000a" and -1 gives
        // "ffffffff".
        for (int shift = 28; shift >= 0; shift -= 4)
            line += HexDigits[(bits >> shift) & 0xF];
    } else {
        line += Quote(std::get<std::string>(value.data));
    }
    return line + '\n';
}

// A file that is not ours, or whose lines are damaged, yields the values
// that can still be read; the others count as missing.
TFileState ReadValues(const fs::path& file, TSettingsValues& values)
{
    values.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? TFileState::Missing : TFileState::Unreadable;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return TFileState::Unreadable;
    }
    // Not ours: it gives no values and is never replaced.
    if (info.st_size > MaxFileSize) {
        ::close(fd);
        return TFileState::Unreadable;
    }
    std::string content(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    // Reads until the size seen by fstat is filled or the file ends, retrying calls that a signal
    // interrupted. A file that shrank meanwhile is cut to what was read.
    while (done < content.size()) {
        const ssize_t n = ::read(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return TFileState::Unreadable;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    content.resize(done);

    std::string_view rest = content;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        auto value = ParseLine(line);
        // A damaged line is skipped, and of two lines whose names match by SameName only the first
        // is kept.
        if (value && FindValue(values, value->name) == values.end())
            values.push_back(std::move(*value));
    }
    // Returns Read even when no line parsed, so an empty or header-only file reads as a key with
    // no values.
    return TFileState::Read;
}

// Held for one read-change-write of a key's file, so that a change made by
// another process at the same time is never lost. Readers need no lock: the
// file is only ever replaced whole.
class TKeyLock {
public:
    explicit TKeyLock(const fs::path& file)
    {
        fs::path lockFile = file;
        lockFile += ".lock";
        // The lock is taken on a separate ".lock" file, created when absent and never removed,
        // because each write replaces the key file itself with a new file.
        fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // flock is retried when a signal interrupts it. Any other failure closes the file and
        // leaves the lock not held.
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                fd_ = -1;
            }
        }
    }
    // Closing the lock file releases the lock.
    ~TKeyLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TKeyLock(const TKeyLock&) = delete;
    TKeyLock& operator=(const TKeyLock&) = delete;

    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Replaces the file whole: a reader sees the old file or the new one.
bool ReplaceFile(const fs::path& file, const TSettingsValues& values)
{
    std::string content(Header);
    for (const auto& value : values)
        content += FormatLine(value);
    TAtomicFileWriter writer(file);
    return writer.Open() && writer.Write(content) && writer.Commit();
}

// Under the key's lock: reads the key's values, applies `change` and, when
// it changed something, replaces the file once. False when `change` refuses
// or the file cannot be read or replaced.
template <class Change>
bool UpdateValues(const fs::path& file, Change change)
{
    if (file.empty())
        return false;
    const TKeyLock lock(file);
    if (!lock.Held())
        return false;
    TSettingsValues values;
    const TFileState state = ReadValues(file, values);
    // An unreadable or oversized file makes the update fail rather than overwrite what could not
    // be read.
    if (state == TFileState::Unreadable)
        return false;
    const TSettingsValues before = values;
    if (!change(values))
        return false;
    // The file is written when the values changed or when it did not exist. OpenKey relies on this
    // to create a header-only file with a change that does nothing. An existing file with
    // unchanged values is left untouched.
    return (state == TFileState::Read && values == before) || ReplaceFile(file, values);
}

void StoreValue(TSettingsValues& values, const TSettingsValue& value)
{
    const auto found = FindValue(values, value.name);
    // The stored name keeps its spelling and the type may change, so a text value can be
    // overwritten with an integer.
    if (found != values.end())
        found->data = value.data;
    else
        values.push_back(value);
}

template <class T>
bool ReadTyped(const fs::path& file, std::string_view name, T& value)
{
    if (file.empty())
        return false;
    TSettingsValues values;
    if (ReadValues(file, values) != TFileState::Read)
        return false;
    const auto found = FindValue(values, name);
    if (found == values.end())
        return false;
    // A value stored with the other type counts as absent: ReadInteger on a text value returns
    // false and leaves value unchanged.
    const T* typed = std::get_if<T>(&found->data);
    if (!typed)
        return false;
    value = *typed;
    return true;
}

} // namespace

fs::path TSettingsStore::DefaultFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Only absolute paths are used: XDG_CONFIG_HOME first, then HOME plus ".config". With neither
    // set, the empty folder makes every KeyFile empty, so no key can be opened.
    if (config && config[0] == '/')
        return config;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return fs::path(home) / ".config";
    return {};
}

TSettingsStore::TSettingsStore(fs::path folder) : folder_(std::move(folder)) {}

fs::path TSettingsStore::KeyFile(std::string_view keyPath) const
{
    std::string name;
    std::size_t start = 0;
    while (start <= keyPath.size()) {
        const std::size_t end = std::min(keyPath.find('\\', start), keyPath.size());
        const std::string_view part = keyPath.substr(start, end - start);
        start = end + 1;
        // Empty parts are skipped, so leading, trailing or doubled backslashes do not change the
        // name.
        if (part.empty())
            continue;
        if (!name.empty())
            name += '.';
        for (const char raw : part) {
            const char c = FoldedAscii(raw);
            // Every other byte is written as "%" and two lowercase hex digits, so a dot inside a
            // part cannot pass for the separator. The key path app\my key gives
            // "app.my%20key.settings".
            if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
                name += c;
            } else {
                const auto byte = static_cast<unsigned char>(c);
                name += '%';
                name += HexDigits[byte >> 4];
                name += HexDigits[byte & 0xF];
            }
        }
    }
    if (name.empty() || folder_.empty())
        return {};
    return folder_ / (name + ".settings");
}

bool TSettingsStore::OpenKey(std::string_view keyPath, bool canCreate)
{
    CloseKey();
    const fs::path file = KeyFile(keyPath);
    if (file.empty())
        return false;
    std::error_code ec;
    // The existence test runs outside the lock. If another process creates the file meanwhile,
    // UpdateValues rereads it, finds nothing changed and leaves it alone.
    if (!fs::exists(file, ec)) {
        if (ec || !canCreate)
            return false;
        // The folder is created first, because the lock file is opened inside it.
        fs::create_directories(folder_, ec);
        if (ec || !UpdateValues(file, [](TSettingsValues&) { return true; }))
            return false;
    }
    file_ = file;
    return true;
}

bool TSettingsStore::ReadString(std::string_view name, std::string& value) const
{
    return ReadTyped(file_, name, value);
}

bool TSettingsStore::ReadInteger(std::string_view name, std::int32_t& value) const
{
    return ReadTyped(file_, name, value);
}

bool TSettingsStore::WriteString(std::string_view name, std::string_view value)
{
    // Each single write is its own locked read-change-write; WriteValues groups several changes
    // into one replacement.
    return WriteValues({{std::string(name), std::string(value)}});
}

bool TSettingsStore::WriteInteger(std::string_view name, std::int32_t value)
{
    return WriteValues({{std::string(name), value}});
}

bool TSettingsStore::WriteValues(const std::vector<TSettingsValue>& changes)
{
    return UpdateValues(file_, [&changes](TSettingsValues& values) {
        for (const TSettingsValue& change : changes)
            StoreValue(values, change);
        return true;
    });
}

bool TSettingsStore::DeleteValue(std::string_view name)
{
    return UpdateValues(file_, [name](TSettingsValues& values) {
        const auto found = FindValue(values, name);
        // Returning false for an absent name makes DeleteValue report false without rewriting the
        // file.
        if (found == values.end())
            return false;
        values.erase(found);
        return true;
    });
}
