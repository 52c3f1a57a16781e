// The values the device's rows take from a person or a script: the items of
// the coded parameters (by their interface texts), the command rows that
// only their own commands send, the bit sets, and the limits that clamp a
// number. The table checks a value here before anything is written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class TQorNumber;

// The items of a coded parameter: interface texts firstText ..
// firstText + count - 1, item n being the user value n.
struct TItemList {
    int firstText;
    int count;
};

// Nullopt for a row that is not a list of items.
std::optional<TItemList> ItemListOf(std::string_view row);

// The EEPROM-erase and reprogramming bytes: commands to the ECU, not settings.
bool IsCommandRow(std::string_view row);

// The erase command: this value written to this row.
constexpr const char* EraseCommandRow = "CHECKUP";
constexpr int EraseCommandValue = 8;

// The shortest text that reads back as `value`, with '.' whatever the locale.
std::string FormatUserValue(double value);

// Empty unless the limits of `row` change `value`; otherwise the limits and
// the value that is written instead.
std::string ClampNote(const TQorNumber& row, double value);
