// The items the link reaches by serial code (data code bits 0-7) rather than
// by address. Each lives in the EEPROM, so it persists and can also be read
// by address.
#pragma once

#include <cstdint>
#include <span>

namespace SerQor {

struct TSerialItem {
    int code;
    int address;
    int rows;
    int cols;
    int width;                       // bytes per element: 1 or 2
    std::span<const std::int16_t> factory; // rows * cols values, row after row

    int Elements() const { return rows * cols; }
    int ElementAddress(int flat) const { return address + flat * width; }
};

// nullptr when no item has `code`.
const TSerialItem* FindSerialItem(int code);
std::span<const TSerialItem> SerialItems();

} // namespace SerQor
