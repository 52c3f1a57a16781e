#include "SerialItems.h"

#include <algorithm>
#include <array>

namespace SerQor {
namespace {

constexpr std::array<std::int16_t, 1> ReprogrammingFactory = {0};
// Engine speed in hundreds of RPM.
constexpr std::array<std::int16_t, 5> SpeedAxisFactory = {10, 20, 30, 45, 60};
// Throttle opening, 0 closed to 255 wide open.
constexpr std::array<std::int16_t, 4> LoadAxisFactory = {0, 64, 128, 255};
// Actuator position by load (rows) and engine speed (columns).
constexpr std::array<std::int16_t, 20> ActuatorMapFactory = {
    100, 105, 110, 115, 120,
    110, 115, 120, 125, 130,
    120, 125, 130, 135, 140,
    130, 135, 140, 145, 150,
};
// Signed 16-bit trim per speed-axis column.
constexpr std::array<std::int16_t, 5> TrimFactory = {-100, -50, 0, 50, 100};

constexpr std::array<TSerialItem, 5> Items = {{
    {0, 160, 1, 1, 1, ReprogrammingFactory},
    {1, 16, 1, 5, 1, SpeedAxisFactory},
    {2, 24, 1, 4, 1, LoadAxisFactory},
    {3, 32, 4, 5, 1, ActuatorMapFactory},
    {4, 64, 1, 5, 2, TrimFactory},
}};

} // namespace

const TSerialItem* FindSerialItem(int code)
{
    const auto it = std::find_if(Items.begin(), Items.end(),
                                 [code](const TSerialItem& item) { return item.code == code; });
    return it == Items.end() ? nullptr : &*it;
}

std::span<const TSerialItem> SerialItems()
{
    return Items;
}

} // namespace SerQor
