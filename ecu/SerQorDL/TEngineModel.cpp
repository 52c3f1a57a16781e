/*
 * Derives a simulated engine's live readings from a millisecond clock and the EEPROM image,
 * keeping no state, so each call depends only on its arguments. Rpm and Throttle repeat every
 * CycleMs: stopped, idle, ramp up, hold, ramp down, idle; the coolant warms once from time zero.
 * Sample combines them with a lambda wave and the EEPROM's sensor types, thresholds and actuator
 * settings into one packet of bytes.
 */
#include "TEngineModel.h"

#include <algorithm>
#include <cmath>

namespace SerQor {
namespace {

// Boundaries within each cycle; both ramps last RampMs, so they end exactly at the next boundary
// (12 s to 15 s up, 18 s to 21 s down).
constexpr std::uint32_t StoppedUntilMs = 2000;
constexpr std::uint32_t RiseFromMs = 12000;
constexpr std::uint32_t HoldFromMs = 15000;
constexpr std::uint32_t FallFromMs = 18000;
constexpr std::uint32_t IdleFromMs = 21000;
constexpr std::uint32_t RampMs = 3000;
constexpr double HighThrottle = 0.8;

constexpr double TpsIdleVolts = 0.5;
// Throttle 0 gives 0.5 V; HighThrottle gives 0.5 + 4.0 * 0.8 = 3.7 V.
constexpr double TpsSpanVolts = 4.0;

constexpr double ColdCelsius = 15;
constexpr double WarmCelsius = 90;
// Half a degree per second: 15 C reaches 90 C after 150000 ms and stays there.
constexpr double WarmingCelsiusPerMs = 0.0005;

// Configuration flag bits.
constexpr std::uint8_t FlagFullThrottle = 0x01;
constexpr std::uint8_t FlagCutOff = 0x04;
constexpr std::uint8_t FlagFixedDefault = 0x08;

// Thermistor resistance ratio from -55 C to 180 C in steps of 5 C.
constexpr double ThermistorRatios[] = {
    97.578, 67.65, 47.538, 33.831, 24.359, 17.753, 13.067, 9.7228, 7.3007, 5.5361,
    4.2332, 3.266, 2.5392, 1.9902, 1.5709, 1.2492, 1.0, 0.805, 0.65326, 0.5329,
    0.4371, 0.36, 0.299, 0.2493, 0.2088, 0.1757, 0.148, 0.1262, 0.1076, 0.09215,
    0.07922, 0.0683, 0.05924, 0.05153, 0.04492, 0.0392, 0.0343, 0.03018, 0.02665, 0.023594,
    0.0209, 0.0186, 0.0166, 0.01486, 0.01332, 0.01198, 0.01079, 0.00974};
constexpr double ThermistorFirstCelsius = -55;
// The 48 ratios cover -55 C to 180 C.
constexpr double ThermistorStepCelsius = 5;

// Lean and rich voltages by lambda-probe type.
struct TProbeVolts {
    double lean;
    double rich;
};
// Indexed by the lambda-probe type; Sample caps the index at the last entry.
constexpr TProbeVolts ProbeVolts[] = {
    {0.1, 0.8}, // 0-1 V
    {0.5, 4.0}, // 0-5 V type A
    {0.5, 4.5}, // 0-5 V type B
    {4.5, 1.0}, // 5-0 V type A
    {4.5, 0.5}, // 5-0 V type B
    {0.9, 1.5}, // 0.8-1.6 V
};

std::uint8_t VoltsToByte(double volts)
{
    // Maps 0–5 V onto 0–255, e.g. 0.5 V gives 25.5, rounded to 26.
    return static_cast<std::uint8_t>(std::lround(std::clamp(volts, 0.0, 5.0) * 255.0 / 5.0));
}

double Ramp(std::uint32_t phase, std::uint32_t from)
{
    return static_cast<double>(phase - from) / RampMs;
}

// Where the lambda signal stands between lean (0) and rich (1): rich for
// 400 ms, 100 ms down, lean for 400 ms, 100 ms up.
double LambdaRichness(std::uint32_t timeMs)
{
    const std::uint32_t p = timeMs % 1000;
    if (p < 400)
        return 1;
    if (p < 500)
        return 1 - (p - 400) / 100.0;
    if (p < 900)
        return 0;
    return (p - 900) / 100.0;
}

int LambdaBand(double richness)
{
    if (richness < 0.3)
        return 0;
    return richness > 0.7 ? 2 : 1;
}

bool TpsReversed(int tpsType)
{
    return tpsType == 1 || tpsType == 3;
}

// Measures opening from the closed-throttle reading, so reversed sensors work too. With the
// defaults (minimum 26, full 143, hysteresis 7) a reading of 189 opens 163 against 117, band 3; a
// reading of 90 opens 64, not under half of 117, band 2.
int TpsBand(int tps, int tpsMinimum, const TEepromBytes& e)
{
    const int opening = std::abs(tps - tpsMinimum);
    const int fullOpening = std::abs(e[AddrTpsFullThrottle] - tpsMinimum);
    if (opening <= e[AddrTpsIdleHysteresis])
        return 0;
    if (opening >= fullOpening)
        return 3;
    return 2 * opening < fullOpening ? 1 : 2;
}

bool Decelerating(std::uint32_t timeMs)
{
    const std::uint32_t phase = timeMs % TEngineModel::CycleMs;
    return phase >= FallFromMs && phase < IdleFromMs;
}

int ActuatorPosition(std::uint32_t timeMs, int tpsBand, double richness, const TEepromBytes& e)
{
    // The two limits may be stored either way round.
    const int lo = std::min(e[AddrMinActuator], e[AddrMaxActuator]);
    const int hi = std::max(e[AddrMinActuator], e[AddrMaxActuator]);
    const std::uint8_t flags = e[AddrConfigFlags];
    const double rpm = TEngineModel::Rpm(timeMs);
    const int ignition = e[AddrIgnition] & 0x07;
    const int cutOffCount = e[AddrCutOffRpm];
    // A count of 0 turns the cut-off check off; otherwise the threshold is coefficient / count,
    // e.g. 117000 / 78 = 1500 RPM.
    const bool aboveCutOff = cutOffCount != 0
        && rpm > static_cast<double>(TEngineModel::RpmCoefficient(ignition)) / cutOffCount;
    int position = e[AddrDefaultPosition];
    // Full throttle takes precedence over cut-off, cut-off over the lambda trim; FlagFixedDefault
    // suppresses only the trim.
    if (rpm > 0 && (flags & FlagFullThrottle) && tpsBand == 3)
        position = e[AddrFullThrottlePosition];
    else if ((flags & FlagCutOff) && Decelerating(timeMs) && aboveCutOff)
        position = e[AddrCutOffPosition];
    else if (rpm > 0 && !(flags & FlagFixedDefault))
        position += static_cast<int>(std::lround(8 * (1 - 2 * richness))); // rich closes, lean opens
    return std::clamp(position, lo, hi);
}

} // namespace

double TEngineModel::Rpm(std::uint32_t timeMs)
{
    const std::uint32_t phase = timeMs % CycleMs;
    if (phase < StoppedUntilMs)
        return 0;
    // Idle runs from the end of the stop to the rise and again from the end of the fall until the
    // cycle wraps.
    if (phase < RiseFromMs || phase >= IdleFromMs)
        return IdleRpm;
    // E.g. phase 13500 is halfway up.
    if (phase < HoldFromMs)
        return IdleRpm + (HighRpm - IdleRpm) * Ramp(phase, RiseFromMs);
    if (phase < FallFromMs)
        return HighRpm;
    return HighRpm - (HighRpm - IdleRpm) * Ramp(phase, FallFromMs);
}

double TEngineModel::Throttle(std::uint32_t timeMs)
{
    const std::uint32_t phase = timeMs % CycleMs;
    if (phase < RiseFromMs || phase >= FallFromMs)
        return 0;
    if (phase < HoldFromMs)
        return HighThrottle * Ramp(phase, RiseFromMs);
    return HighThrottle;
}

double TEngineModel::CoolantCelsius(std::uint32_t timeMs)
{
    return std::min(WarmCelsius, ColdCelsius + WarmingCelsiusPerMs * timeMs);
}

std::uint32_t TEngineModel::RpmCoefficient(int ignitionType)
{
    switch (ignitionType) {
    case 1: return 93600;
    case 2:
    case 6: return 78000;
    case 3: return 58500;
    default: return 117000;
    }
}

std::uint8_t TEngineModel::PeriodCount(double rpm, int ignitionType)
{
    // A stopped engine reports the largest count, 255.
    if (rpm <= 0)
        return 255;
    const double count = std::round(RpmCoefficient(ignitionType) / rpm);
    return static_cast<std::uint8_t>(std::clamp(count, 1.0, 255.0));
}

std::uint8_t TEngineModel::TemperatureByte(double celsius)
{
    constexpr int rows = static_cast<int>(std::size(ThermistorRatios));
    const double position = std::clamp((celsius - ThermistorFirstCelsius) / ThermistorStepCelsius,
                                       0.0, rows - 1.0);
    // Capped at rows - 2 so row + 1 stays in the table at 180 C and above.
    const int row = std::min(static_cast<int>(position), rows - 2);
    // Linear interpolation: 25 C gives position 16, ratio 1.0 and byte 255 * 1 / 2 = 127.5,
    // rounded to 128.
    const double ratio = ThermistorRatios[row]
        + (ThermistorRatios[row + 1] - ThermistorRatios[row]) * (position - row);
    // The ECU reads ratio = raw / (255 - raw) from its divider.
    return static_cast<std::uint8_t>(std::clamp(std::lround(255 * ratio / (1 + ratio)), 0L, 254L));
}

TLivePacket TEngineModel::Sample(std::uint32_t timeMs, const TEepromBytes& e)
{
    const double rpm = Rpm(timeMs);
    const int ignition = e[AddrIgnition] & 0x07;
    const int tpsType = e[AddrSensorTypes] >> 5;
    // The three type bits reach 7, but only six probe types are tabled.
    const int probeType = std::min(e[AddrLambdaType] >> 5, static_cast<int>(std::size(ProbeVolts)) - 1);

    double tpsVolts = TpsIdleVolts + TpsSpanVolts * Throttle(timeMs);
    double tpsMinimumVolts = TpsIdleVolts;
    // A reversed sensor falls from 5 V as the throttle opens; its closed reading is mirrored too,
    // so TpsBand still sees the opening.
    if (TpsReversed(tpsType)) {
        tpsVolts = 5 - tpsVolts;
        tpsMinimumVolts = 5 - tpsMinimumVolts;
    }
    const std::uint8_t tps = VoltsToByte(tpsVolts);
    const std::uint8_t tpsMinimum = VoltsToByte(tpsMinimumVolts);
    const int tpsBand = TpsBand(tps, tpsMinimum, e);

    // A cold, stopped probe sits between lean and rich; with the fuel cut it reads lean.
    double richness = LambdaRichness(timeMs);
    if (rpm <= 0)
        richness = 0.5;
    else if (Decelerating(timeMs))
        richness = 0;
    const TProbeVolts& probe = ProbeVolts[probeType];

    TLivePacket packet{};
    packet[poEngineSpeed] = PeriodCount(rpm, ignition);
    packet[poLambda] = VoltsToByte(probe.lean + (probe.rich - probe.lean) * richness);
    packet[poTps] = tps;
    packet[poTpsMinimum] = tpsMinimum;
    packet[poActuator] = static_cast<std::uint8_t>(ActuatorPosition(timeMs, tpsBand, richness, e));
    packet[poDefaultPosition] = e[AddrDefaultPosition];
    packet[poLambdaBand] = static_cast<std::uint8_t>(LambdaBand(richness));
    packet[poTpsBand] = static_cast<std::uint8_t>(tpsBand);
    packet[poTemperature] = TemperatureByte(CoolantCelsius(timeMs));
    return packet;
}

} // namespace SerQor
