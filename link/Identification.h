// The ECU this program configures: what its identification record must say.
#pragma once

#include "link/EcuLinkAbi.h"

#include <array>
#include <cstdint>

using TIdentificationRecord = std::array<std::uint8_t, ECU_IDENTIFICATION_SIZE>;

// The model byte is byte 1, or byte 4 when byte 1 is 3.
inline std::uint8_t IdentificationModel(const TIdentificationRecord& r)
{
    return r[1] == 3 ? r[4] : r[1];
}

// Status 1, 2 or 0xFE and model 0x24.
inline bool IsAcceptedEcu(const TIdentificationRecord& r)
{
    const std::uint8_t status = r[0];
    return (status == 1 || status == 2 || status == 0xFE) && IdentificationModel(r) == 0x24;
}

// "USB" for the USB port and for any value the system does not know.
inline const char* PortName(int port)
{
    switch (port) {
    case 0: return "COM1";
    case 1: return "COM2";
    case 2: return "COM3";
    case 3: return "COM4";
    default: return "USB";
    }
}
