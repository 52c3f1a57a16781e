/*
 * Reads the simulated link's settings from the SERQOR_SIM_* environment variables into a local
 * TSimSettings and copies it out only when every variable parsed, so a failure leaves the caller's
 * settings as they were. Setting treats an unset and an empty variable alike, StateHome supplies
 * the default EEPROM folder, and ParseIdentification and ParseVersion turn text into a record or
 * version. Malformed builds the error text naming the variable. The version is read on its own by
 * VersionFromEnvironment and falls back to DefaultVersion.
 */
#include "TSimSettings.h"

#include "TextParsing.h"

#include <cctype>
#include <cstdlib>

namespace SerQor {
namespace {

std::optional<std::string_view> Setting(const char* name)
{
    const char* value = std::getenv(name);
    // An empty value counts as unset, so the caller keeps its default instead of parsing "".
    if (!value || !*value)
        return std::nullopt;
    return std::string_view(value);
}

std::string Malformed(const char* name, std::string_view value, std::string_view expected)
{
    // For example, name SERQOR_SIM_LATENCY_MS, value abc and expected "ms" give:
    // SERQOR_SIM_LATENCY_MS: expected ms, got "abc".
    return std::string(name) + ": expected " + std::string(expected) + ", got \"" + std::string(value) + "\"";
}

// The state folder of the XDG base directories: a relative XDG_STATE_HOME is ignored.
std::optional<std::filesystem::path> StateHome()
{
    // front() has a character to read because Setting never returns an empty view; only an
    // absolute path is taken.
    if (const auto xdg = Setting("XDG_STATE_HOME"); xdg && xdg->front() == '/')
        return std::filesystem::path(*xdg);
    if (const auto home = Setting("HOME"))
        return std::filesystem::path(*home) / ".local" / "state";
    return std::nullopt;
}

bool ParseIdentification(std::string_view text, TIdentification& record)
{
    std::string digits;
    for (char c : text) {
        // Separators are skipped anywhere, so "01:24:00:00:00:00:00:00" and "0124 0000-0000 0000"
        // give the same record.
        if (c == ' ' || c == ':' || c == '-')
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        digits += c;
    }
    // With an 8-byte record this demands exactly 16 hex digits; 15 or 17 are rejected before any
    // byte is written.
    if (digits.size() != 2 * record.size())
        return false;
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<std::uint8_t>(*ParseNumber("0x" + digits.substr(2 * i, 2), 0xFF));
    return true;
}

bool ParseVersion(std::string_view text, FILE_VERSION_DATA& version)
{
    std::uint32_t fields[4];
    for (int i = 0; i < 4; ++i) {
        const std::size_t dot = text.find('.');
        // The first three fields must end in a dot and the fourth must not: "4.9.3" fails at the
        // third field, "4.9.3.0.1" at the fourth.
        if ((i < 3) == (dot == std::string_view::npos))
            return false;
        // substr(0, npos) takes the rest of the text; an empty field as in "4..3.0" fails here.
        const auto n = ParseNumber(text.substr(0, dot), UINT32_MAX);
        if (!n)
            return false;
        fields[i] = static_cast<std::uint32_t>(*n);
        text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    }
    // The caller's version is written only after all four fields parsed.
    version = {fields[0], fields[1], fields[2], fields[3]};
    return true;
}

} // namespace

bool TSimSettings::FromEnvironment(TSimSettings& settings, std::string& error)
{
    TSimSettings read;
    // An explicit path wins over the state folder.
    if (const auto path = Setting("SERQOR_SIM_EEPROM")) {
        read.eepromPath = std::string(*path);
    } else if (const auto state = StateHome()) {
        // E.g. /home/u/.local/state/vqp418/serqor-eeprom.bin.
        read.eepromPath = *state / "vqp418" / "serqor-eeprom.bin";
    } else {
        error = "SERQOR_SIM_EEPROM: not set, and neither XDG_STATE_HOME nor HOME names a folder for it";
        return false;
    }
    if (const auto ident = Setting("SERQOR_SIM_IDENT"); ident && !ParseIdentification(*ident, read.identification)) {
        error = Malformed("SERQOR_SIM_IDENT", *ident, "16 hexadecimal digits");
        return false;
    }
    if (const auto latency = Setting("SERQOR_SIM_LATENCY_MS")) {
        // Blanks around the number are trimmed; "60001" exceeds MaxLatencyMs and is rejected.
        const auto ms = ParseNumber(Trim(*latency), MaxLatencyMs);
        if (!ms) {
            error = Malformed("SERQOR_SIM_LATENCY_MS", *latency, "milliseconds from 0 to 60000");
            return false;
        }
        read.latencyMs = static_cast<unsigned>(*ms);
    }
    if (const auto faults = Setting("SERQOR_SIM_FAULTS")) {
        std::string why;
        // Parse reports its own reason, which is prefixed with the variable name.
        if (!TFaultPlan::Parse(*faults, read.faults, why)) {
            error = "SERQOR_SIM_FAULTS: " + why;
            return false;
        }
    }
    if (const auto time = Setting("SERQOR_SIM_TIME_MS")) {
        // Any 32-bit value is taken, in decimal or 0x hexadecimal.
        const auto ms = ParseNumber(Trim(*time), UINT32_MAX);
        if (!ms) {
            error = Malformed("SERQOR_SIM_TIME_MS", *time, "milliseconds of engine time");
            return false;
        }
        read.frozenTimeMs = static_cast<std::uint32_t>(*ms);
    }
    // One assignment at the end makes the read all-or-nothing.
    settings = read;
    return true;
}

bool TSimSettings::VersionFromEnvironment(FILE_VERSION_DATA& version, std::string& error)
{
    const auto text = Setting("SERQOR_SIM_VERSION");
    if (!text) {
        // Unset or empty is not an error.
        version = DefaultVersion;
        return true;
    }
    // The trimmed text is parsed, but the error quotes the value as set.
    if (!ParseVersion(Trim(*text), version)) {
        error = Malformed("SERQOR_SIM_VERSION", *text, "four numbers a.b.c.d");
        return false;
    }
    return true;
}

} // namespace SerQor
