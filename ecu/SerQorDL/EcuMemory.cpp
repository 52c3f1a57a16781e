#include "EcuMemory.h"

#include "SerialItems.h"

namespace SerQor {
namespace {

// A setting's factory default as the raw bits it occupies; settings sharing
// a byte each own their mask.
struct TFactorySetting {
    int address;
    std::uint8_t mask;
    std::uint8_t raw;
};

// Raw values as the configuration program converts the user defaults (engine
// speeds are period counts at four cylinders: raw = 117000 / RPM, nearest).
constexpr TFactorySetting FactorySettings[] = {
    {163, 0x07, 4},    // ignition type 4, "Bibobina"
    {164, 0x10, 0},    // engine-speed signal "Standard"
    {163, 0x08, 0},    // changeover "Decelerazione"
    {216, 0xFF, 101},  // overlap time 0.4 s: (4 raw - 4) / 1000
    {164, 0xE0, 0},    // throttle sensor "Lineare 0-5 Volt"
    {165, 0xE0, 0},    // lambda probe "0-1 Volt"
    {163, 0x60, 64},   // emulation "Onda Quadra"
    {205, 0xFF, 1},    // probe read delay 5 s: 5 raw
    {207, 0xFF, 240},  // maximum actuator opening
    {208, 0xFF, 20},   // minimum actuator opening
    {162, 0xFF, 32},   // configuration flags
    {167, 0xFF, 100},  // full-throttle position
    {166, 0xFF, 143},  // full-throttle TPS 2.8 V: 5 raw / 255
    {206, 0xFF, 80},   // cut-off position
    {168, 0xFF, 100},  // fixed default position
    {164, 0x08, 0},    // economy driving off
    {194, 0xFF, 7},    // TPS idle hysteresis 0.14 V: 5 raw / 255
    {161, 0xFF, 0},    // erase command byte
    {224, 0xFF, 128},  // changeover temperature 25 C: thermistor ratio 1.0
    {226, 0xFF, 5},    // switch "Solo Pulsante"
    {223, 0xFF, 59},   // changeover speed 2000 RPM
    {213, 0xFF, 0},    // over-rev kick 0 RPM: no period count, function off
    {204, 0xFF, 78},   // cut-off speed 1500 RPM
    {225, 0xFF, 10},   // over-speed 12000 RPM: protection off
    {164, 0x07, 0},    // fuel-level sensor "Landi Renzo"
};

TEepromBytes BuildFactoryEeprom()
{
    TEepromBytes bytes;
    bytes.fill(ErasedCell);
    for (const TFactorySetting& s : FactorySettings)
        bytes[s.address] = 0;
    for (const TFactorySetting& s : FactorySettings)
        bytes[s.address] = static_cast<std::uint8_t>(bytes[s.address] | (s.raw & s.mask));
    for (const TSerialItem& item : SerialItems()) {
        for (int i = 0; i < item.Elements(); ++i) {
            const auto value = static_cast<std::uint16_t>(item.factory[i]);
            const int at = item.ElementAddress(i);
            bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
            if (item.width == 2)
                bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
        }
    }
    return bytes;
}

} // namespace

const TEepromBytes& FactoryEeprom()
{
    static const TEepromBytes bytes = BuildFactoryEeprom();
    return bytes;
}

} // namespace SerQor
