// The simulated ECU's EEPROM: its size, where the settings live and what a
// new (or erased) unit holds.
#pragma once

#include <array>
#include <cstdint>

namespace SerQor {

constexpr int EepromSize = 256;
using TEepromBytes = std::array<std::uint8_t, EepromSize>;

// Addresses of the settings the engine model and the erase command use.
constexpr int AddrCheckup = 161;
constexpr int AddrConfigFlags = 162;
constexpr int AddrIgnition = 163;       // bits 0x07: ignition type
constexpr int AddrSensorTypes = 164;    // bits 0xE0: throttle-sensor type
constexpr int AddrLambdaType = 165;     // bits 0xE0: lambda-probe type
constexpr int AddrTpsFullThrottle = 166;
constexpr int AddrFullThrottlePosition = 167;
constexpr int AddrDefaultPosition = 168;
constexpr int AddrTpsIdleHysteresis = 194;
constexpr int AddrCutOffRpm = 204;
constexpr int AddrCutOffPosition = 206;
constexpr int AddrMaxActuator = 207;
constexpr int AddrMinActuator = 208;

// Writing this byte to AddrCheckup erases the EEPROM back to the factory content.
constexpr std::uint8_t EraseCommand = 8;

// Cells no setting uses read 0xFF, as erased EEPROM cells do.
constexpr std::uint8_t ErasedCell = 0xFF;

// The content of a new unit: every setting at its default, the map items at
// their factory values.
const TEepromBytes& FactoryEeprom();

} // namespace SerQor
