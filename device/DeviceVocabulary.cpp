/*
 * Looks up fixed facts about rows by exact row name: item lists by a linear search of a constant
 * table, command rows by direct comparison. FormatUserValue and ClampNote turn numbers into
 * locale-independent text and explain how a row's limits would change a value.
 */
#include "device/DeviceVocabulary.h"

#include "params/TQorNumber.h"

#include <array>
#include <charconv>
#include <utility>

namespace {

// Row, first interface text of its items, number of items.
constexpr std::array<std::pair<std::string_view, TItemList>, 8> ItemLists = {{
    {"TIPO_ACCENSIONE", {27, 7}},
    {"TIPO_SEGNALE_GIRI", {35, 2}},
    {"TIPO_CAMBIO", {38, 2}},
    {"TIPO_COMMUTATORE", {45, 2}},
    {"TipoSensore", {48, 4}},
    {"TIPO_TPS", {53, 6}},
    {"TIPO_SONDA_LAMBDA", {60, 6}},
    {"TIPO_EMULAZIONE", {67, 3}},
}};

} // namespace

std::optional<TItemList> ItemListOf(std::string_view row)
{
    for (const auto& [name, items] : ItemLists)
        if (name == row)
            return items;
    return std::nullopt;
}

bool IsCommandRow(std::string_view row)
{
    return row == EraseCommandRow || row == "RIPROGRAMMAZIONE";
}

std::string FormatUserValue(double value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // "nan" is returned only when to_chars reports an error.
    return ec == std::errc() ? std::string(buffer, end) : std::string("nan");
}

std::string ClampNote(const TQorNumber& row, double value)
{
    const double low = row.ValueMin();
    const double high = row.ValueMax();
    // Limits that are both zero mean the row has none, so there is no note. Example: limits 0 to
    // 100 and value 120 give 100 written and a note; 50 gives no note.
    if (row.DisableLimits() || (low == 0 && high == 0))
        return {};
    // The order in which the conversion clamps.
    const double written = value > high ? high : (value < low ? low : value);
    if (written == value)
        return {};
    const std::string unit = row.MeasureUnit().empty() ? "" : " " + row.MeasureUnit();
    return row.Name() + " takes " + FormatUserValue(low) + " to " + FormatUserValue(high) + unit + ": "
        + FormatUserValue(written) + " is written instead of " + FormatUserValue(value);
}
