/*
 * Parses the fault text into four 256-bit sets (read or write, by EEPROM address or by serial-code
 * item) plus the packet, identification and drop settings. The link then queries those sets for
 * each transfer. Parse splits the text and hands each entry to ParseEntry; the caller's plan
 * changes only when every entry is understood.
 */
#include "TFaultPlan.h"

#include "TextParsing.h"

#include <climits>

namespace SerQor {

bool TFaultPlan::Parse(std::string_view text, TFaultPlan& plan, std::string& error)
{
    // Entries are collected in a scratch plan, so a malformed text leaves `plan` as it was.
    TFaultPlan parsed;
    constexpr std::string_view separators = ",; \t\r\n";
    std::size_t at = 0;
    while (at < text.size()) {
        // When no separator follows, find_first_of gives npos and min clamps it to the text's end;
        // runs of separators yield empty entries, which are skipped.
        const std::size_t end = std::min(text.find_first_of(separators, at), text.size());
        const std::string_view entry = text.substr(at, end - at);
        if (!entry.empty() && !parsed.ParseEntry(entry)) {
            error = "cannot understand \"" + std::string(entry)
                + "\" (expected read@ADDR, write@ADDR, read#CODE, write#CODE, packet, ident or drop:N)";
            return false;
        }
        // Steps past the separator; after the last entry `at` becomes size + 1, which ends the
        // loop.
        at = end + 1;
    }
    plan = parsed;
    return true;
}

bool TFaultPlan::ParseEntry(std::string_view entry)
{
    if (entry == "packet") {
        packet_ = true;
        return true;
    }
    if (entry == "ident") {
        ident_ = true;
        return true;
    }
    if (entry.starts_with("drop:")) {
        // Zero is refused because a DropAfter of 0 means the link never drops.
        const auto n = ParseNumber(entry.substr(5), INT_MAX);
        if (!n || *n == 0)
            return false;
        dropAfter_ = static_cast<unsigned>(*n);
        return true;
    }
    // For example "write@0x10" splits into kind "write" and target 16 and sets bit 16 of
    // writeAddresses_; '#' selects the item sets instead.
    const auto mark = entry.find_first_of("@#");
    if (mark == std::string_view::npos)
        return false;
    const std::string_view kind = entry.substr(0, mark);
    const auto target = ParseNumber(entry.substr(mark + 1), 255);
    if (!target || (kind != "read" && kind != "write"))
        return false;
    const bool write = kind == "write";
    const bool address = entry[mark] == '@';
    auto& set = address ? (write ? writeAddresses_ : readAddresses_) : (write ? writeItems_ : readItems_);
    set.set(static_cast<std::size_t>(*target));
    return true;
}

bool TFaultPlan::FailsAddress(bool write, int address, int width) const
{
    const auto& set = write ? writeAddresses_ : readAddresses_;
    // Checks every byte the access covers: width 2 at address 255 tests 255 and 256, and 256 is
    // skipped by the range check.
    for (int a = address; a < address + width; ++a)
        if (a >= 0 && a < 256 && set.test(static_cast<std::size_t>(a)))
            return true;
    return false;
}

bool TFaultPlan::FailsItem(bool write, int code) const
{
    const auto& set = write ? writeItems_ : readItems_;
    return code >= 0 && code < 256 && set.test(static_cast<std::size_t>(code));
}

} // namespace SerQor
