// Each device parameter as the configuration window names it: the number of
// its caption's text, and for a bit set the captions of the options its bits
// switch. The window labels its controls with these texts; the dialogs that
// list parameters (compare, restore point, connect) name them the same way.
#pragma once

#include <span>
#include <string>
#include <string_view>

class TSerialDataModule;
struct TChangeValue;

struct TOptionBit {
    int bit;
    int text;
};

// The text number of `row`'s caption; 0 for a row the table does not have.
int ParameterCaptionText(std::string_view row);
// The options of a bit set, lowest bit first; empty for other rows.
std::span<const TOptionBit> ParameterOptions(std::string_view row);

// The caption in the current language; the row's name when it has none.
std::string ParameterCaption(const TSerialDataModule& table, std::string_view row);
// `value` of `row` as the window shows it: a list's item, the options a bit
// set switches on with the number after them, a number with the locale's
// decimal separator; "---" for a code that has no value, text 238 for a key
// a file lacks.
std::string ParameterValueText(const TSerialDataModule& table, std::string_view row, const TChangeValue& value);
