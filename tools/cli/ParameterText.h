// Device parameters as the tool prints them: numbers for scripts, "n/a" for
// a code that has no value, items by their text, JSON strings.
#pragma once

#include "params/ReadingText.h"

#include <string>
#include <string_view>

class TQorNumber;
class TSerialDataModule;

namespace Cli {

// ReadingText, and for a coded parameter the item's text next to its index:
// "3 (8 Cylinders)".
std::string ValueWithItem(const TSerialDataModule& table, const TQorNumber& row, double value);
// `text` followed by blanks up to `width` characters (not bytes: units such as "°C").
std::string Padded(const std::string& text, std::size_t width);
std::string JsonString(std::string_view text);

} // namespace Cli
