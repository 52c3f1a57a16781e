// The engine behind the live-data packet: a pure function of the engine's
// running time and the EEPROM settings, so the same time always gives the
// same packet.
//
// Every 30 s cycle: 2 s stopped, idle at 850 RPM, from 12 s the throttle
// opens over 3 s to 80 % and 4000 RPM, holds 3 s, closes and the engine
// falls back to idle over 3 s (deceleration, with cut-off when enabled),
// then idles to the end of the cycle. The lambda signal switches rich and
// lean once a second; the coolant warms from 15 C by 0.5 C a second up to 90 C.
#pragma once

#include "EcuMemory.h"

#include <array>
#include <cstdint>

namespace SerQor {

// Offsets of the live values in the packet.
enum TPacketOffset : int {
    poEngineSpeed = 0,
    poLambda = 1,
    poTps = 2,
    poTpsMinimum = 3,
    poActuator = 4,
    poDefaultPosition = 5,
    poLambdaBand = 6,
    poTpsBand = 7,
    poTemperature = 8,
    PacketSize = 9
};

using TLivePacket = std::array<std::uint8_t, PacketSize>;

class TEngineModel {
public:
    static constexpr std::uint32_t CycleMs = 30000;
    static constexpr double IdleRpm = 850;
    static constexpr double HighRpm = 4000;

    static TLivePacket Sample(std::uint32_t timeMs, const TEepromBytes& eeprom);

    // 0 while the engine is stopped.
    static double Rpm(std::uint32_t timeMs);
    // Throttle opening, 0 closed to 1 wide open.
    static double Throttle(std::uint32_t timeMs);
    static double CoolantCelsius(std::uint32_t timeMs);
    // The period count's coefficient: RPM = coefficient / count.
    static std::uint32_t RpmCoefficient(int ignitionType);
    // The engine-speed byte: the period count, 255 (or more) when stopped.
    static std::uint8_t PeriodCount(double rpm, int ignitionType);
    // The temperature byte of a thermistor divider at `celsius`.
    static std::uint8_t TemperatureByte(double celsius);
};

} // namespace SerQor
