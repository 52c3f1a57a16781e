// Tests of the simulated ECU link library, loaded as the program loads it:
// each test gets its own EEPROM file and a clean SERQOR_SIM_* environment.
#pragma once

#include "link/EcuLink.h"
#include "link/TQorConnection.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

// Error codes of the simulated link (ecu/SerQorDL/README.md).
enum TSimErrorCode : int {
    ecNone = 0,
    ecNotConnected = 1,
    ecBadAddress = 2,
    ecValueOutOfRange = 3,
    ecReadFault = 4,
    ecWriteFault = 5,
    ecLinkDropped = 6,
    ecEepromUnreadable = 7,
    ecUnknownItem = 8,
    ecCodeMismatch = 9,
    ecBadIndex = 10,
    ecNullPointer = 11,
    ecEepromNotSaved = 12,
    ecBadSetting = 13,
    ecPacketTooSmall = 14,
    ecPortInUse = 16
};

// One link object of the simulated library, brought up with the program's
// connect sequence.
class TSimSession {
public:
    TSimSession() : connection_(nullptr) {}

    // Loads the library and runs the connect sequence; true when
    // CompleteConnect accepted. The identification read is kept.
    bool Connect();
    TEcuLink* Link() const { return connection_.Link(); }
    TQorConnection& Connection() { return connection_; }
    int Error() { return EcuLink::GetErrorCode(Link()); }
    const std::array<unsigned char, 8>& Identification() const { return identification_; }

    // One byte at `address`; -1 when the read fails.
    int Peek(int address, int code = 0);
    bool Poke(int address, int value, int code = 0) { return EcuLink::WriteAtAddress(Link(), code, address, value); }
    std::vector<unsigned char> Packet();

private:
    TQorConnection connection_;
    std::array<unsigned char, 8> identification_{};
};

class TSimLinkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& EepromPath() const { return eepromPath_; }
    void SetEnv(const char* name, const std::string& value);

    TTempDir dir_;
    TSimSession session_;

private:
    std::filesystem::path eepromPath_;
    std::vector<std::pair<const char*, std::string>> saved_;
};

// Names parameterised cases after their `name` field.
struct CaseName {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& p) const
    {
        return p.param.name;
    }
};

std::vector<unsigned char> ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);
