// The simulated link's settings, read from the environment when a link is
// opened (and, for the version, when the program asks for it).
#pragma once

#include "TFaultPlan.h"
#include "link/EcuLinkAbi.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace SerQor {

using TIdentification = std::array<std::uint8_t, ECU_IDENTIFICATION_SIZE>;

constexpr TIdentification DefaultIdentification = {0x01, 0x24, 0, 0, 0, 0, 0, 0};
constexpr FILE_VERSION_DATA DefaultVersion = {4, 9, 3, 0};
constexpr unsigned MaxLatencyMs = 60000;

struct TSimSettings {
    std::filesystem::path eepromPath;
    TIdentification identification = DefaultIdentification;
    unsigned latencyMs = 0;
    TFaultPlan faults;
    // Set: the engine model stands still at this time instead of following the clock.
    std::optional<std::uint32_t> frozenTimeMs;

    // False with `error` naming the variable at fault. An empty variable
    // counts as unset.
    static bool FromEnvironment(TSimSettings& settings, std::string& error);
    static bool VersionFromEnvironment(FILE_VERSION_DATA& version, std::string& error);
};

} // namespace SerQor
