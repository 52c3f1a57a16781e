/*
 * Puts a check section in front of configuration text and verifies it when the text is read back.
 * WithContentCheck writes a header, a length line, a hex SHA-256 line and a blank line, each ended
 * by CRLF, before the plain text. ContentCheckHolds parses those four lines in the same order and
 * compares the rest against them. ReadConfigurationFile deciphers the container first, then runs
 * the check.
 */
#include "device/ContentCheck.h"

#include "storage/EncryptedFile.h"

#include <array>
#include <charconv>
#include <nettle/sha2.h>

namespace {

constexpr std::string_view LengthKey = "LUNGHEZZA";
constexpr std::string_view DigestKey = "SHA256";
constexpr std::string_view LineEnd = "\r\n";

std::string Digest(std::string_view text)
{
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest;
    sha256_digest(&context, digest.size(), digest.data());
    // Each byte becomes two lowercase hex digits, high nibble first, so the digest text is 64
    // characters.
    static constexpr char Hex[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : digest) {
        hex += Hex[byte >> 4];
        hex += Hex[byte & 0x0F];
    }
    return hex;
}

std::string Header()
{
    return "[" + std::string(ContentCheckSection) + "]";
}

// The next line of `text` from `position`, which moves past its line end.
// False when no line end follows.
bool NextLine(std::string_view text, std::size_t& position, std::string_view& line)
{
    // Only CRLF ends a line, so a checked file whose line ends became bare LF fails as a damaged
    // section.
    const std::size_t end = text.find(LineEnd, position);
    if (end == std::string_view::npos)
        return false;
    line = text.substr(position, end - position);
    position = end + LineEnd.size();
    return true;
}

// The value of "key=value" in `line`; false for another key.
bool ValueOf(std::string_view line, std::string_view key, std::string_view& value)
{
    // Requiring the line to be longer than the key keeps line[key.size()] in range; "SHA256=" with
    // nothing after it still matches, with an empty value.
    if (line.size() <= key.size() || !line.starts_with(key) || line[key.size()] != '=')
        return false;
    value = line.substr(key.size() + 1);
    return true;
}

} // namespace

std::string WithContentCheck(std::string_view plain)
{
    std::string text = Header();
    text.append(LineEnd);
    text.append(LengthKey).append("=").append(std::to_string(plain.size())).append(LineEnd);
    text.append(DigestKey).append("=").append(Digest(plain)).append(LineEnd);
    text.append(LineEnd);
    text.append(plain);
    return text;
}

bool ContentCheckHolds(std::string_view plain, std::string& why)
{
    const std::string header = Header();
    // Text that does not begin with the header is taken as it is, with no check.
    if (!plain.starts_with(header))
        return true;
    std::size_t position = 0;
    std::string_view line;
    std::string_view lengthText;
    std::string_view digest;
    std::string_view blank;
    if (!NextLine(plain, position, line) || line != header || !NextLine(plain, position, line)
        || !ValueOf(line, LengthKey, lengthText) || !NextLine(plain, position, line)
        || !ValueOf(line, DigestKey, digest) || !NextLine(plain, position, blank) || !blank.empty()) {
        why = "its check section is damaged";
        return false;
    }
    std::size_t length = 0;
    // The whole length text must be digits, so "12x" or a number too large for size_t counts as
    // damage.
    const auto [end, ec] = std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
    if (ec != std::errc() || end != lengthText.data() + lengthText.size()) {
        why = "its check section is damaged";
        return false;
    }
    const std::string_view content = plain.substr(position);
    // Example: a length line of 500 with 480 bytes after the blank line reports that it holds 480
    // of its 500 bytes.
    if (content.size() < length) {
        why = "it is cut short: it holds " + std::to_string(content.size()) + " of its " + std::to_string(length)
            + " bytes";
        return false;
    }
    // Bytes beyond the recorded length count as a change, and so does a digest mismatch. The
    // comparison is case-sensitive against the lowercase hex that Digest writes.
    if (content.size() > length || Digest(content) != digest) {
        why = "its content was changed or damaged after it was saved";
        return false;
    }
    return true;
}

bool ReadConfigurationFile(const std::filesystem::path& fileName, TTextBlock& block, std::string& why)
{
    TTextBlock read;
    if (!ReadEncryptedFile(fileName, read, &why))
        return false;
    if (!ContentCheckHolds(read.Text(), why)) {
        why = "\"" + fileName.string() + "\" cannot be used: " + why;
        return false;
    }
    // The caller's block is replaced only after both the read and the check succeed.
    block = std::move(read);
    return true;
}
