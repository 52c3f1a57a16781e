// The live-data packet as the refresher reads it from the library.
#include "tests/ecu/SimLinkFixture.h"

#include <cmath>

namespace {

TEST_F(TSimLinkTest, PacketHoldsTheNineLiveValues)
{
    ASSERT_TRUE(session_.Connect());
    const auto packet = session_.Packet();
    ASSERT_EQ(packet.size(), 9u);
    // Byte 4 lies between bytes 208 and 207, as in the engine model.
    EXPECT_LE(packet[4], session_.Peek(207)) << "actuator within its limits";
    EXPECT_GE(packet[4], session_.Peek(208));
    EXPECT_EQ(packet[5], session_.Peek(168)) << "default position";
    EXPECT_LE(packet[6], 2) << "lambda band";
    EXPECT_LE(packet[7], 3) << "throttle band";
}

TEST_F(TSimLinkTest, FreshConnectionStartsWithTheEngineStopped)
{
    ASSERT_TRUE(session_.Connect());
    const auto packet = session_.Packet();
    ASSERT_FALSE(packet.empty());
    // 255 is the count the model gives only at 0 rpm.
    EXPECT_EQ(packet[0], 255);
}

TEST_F(TSimLinkTest, FrozenEngineTimeGivesTheSamePacket)
{
    // Fixing the engine time makes the packet depend only on the EEPROM, so two reads match.
    SetEnv("SERQOR_SIM_TIME_MS", "13500");
    ASSERT_TRUE(session_.Connect());
    const auto first = session_.Packet();
    ASSERT_EQ(first.size(), 9u);
    EXPECT_EQ(session_.Packet(), first);
}

struct TSpeedCase {
    int ignitionType;
    std::uint32_t timeMs;
    double rpm; // the model's speed at that time; 0 stopped

    friend void PrintTo(const TSpeedCase& c, std::ostream* os)
    {
        *os << "type " << c.ignitionType << " at " << c.timeMs << " ms";
    }
};

class TSimEngineSpeedTest : public TSimLinkTest, public ::testing::WithParamInterface<TSpeedCase> {};

TEST_P(TSimEngineSpeedTest, SpeedByteIsThePeriodCountOfTheIgnitionType)
{
    const TSpeedCase& c = GetParam();
    SetEnv("SERQOR_SIM_TIME_MS", std::to_string(c.timeMs));
    ASSERT_TRUE(session_.Connect());
    // Keeps the other bits of the default 0x44 and puts the ignition type in the low three bits of
    // byte 163.
    ASSERT_TRUE(session_.Poke(163, (0x44 & ~0x07) | c.ignitionType));
    const auto packet = session_.Packet();
    ASSERT_FALSE(packet.empty());
    constexpr double coefficient[] = {117000, 93600, 78000, 58500, 117000, 117000, 78000, 117000};
    // Example: type 3 at 850 rpm gives lround(58500 / 850) = lround(68.8) = 69, and a stopped
    // engine gives 255.
    const int expected = c.rpm == 0 ? 255 : static_cast<int>(std::lround(coefficient[c.ignitionType] / c.rpm));
    EXPECT_EQ(packet[0], expected);
}

INSTANTIATE_TEST_SUITE_P(
    IgnitionTypes, TSimEngineSpeedTest,
    ::testing::Values(TSpeedCase{0, 5000, 850}, TSpeedCase{1, 5000, 850}, TSpeedCase{2, 5000, 850},
                      TSpeedCase{3, 5000, 850}, TSpeedCase{4, 5000, 850}, TSpeedCase{5, 5000, 850},
                      TSpeedCase{6, 5000, 850}, TSpeedCase{7, 5000, 850}, TSpeedCase{0, 16000, 4000},
                      TSpeedCase{3, 16000, 4000}, TSpeedCase{6, 16000, 4000}, TSpeedCase{0, 1000, 0},
                      TSpeedCase{3, 31000, 0}));

TEST_F(TSimLinkTest, PacketNeedsRoomForItsBytes)
{
    ASSERT_TRUE(session_.Connect());
    // Word 0 holds the capacity in int words, counting itself, and on success becomes the packet
    // length in bytes. The data begins right after it.
    std::array<int, 4> buffer{};
    auto* data = reinterpret_cast<unsigned char*>(buffer.data()) + 4;
    // Three words leave 3 * 4 - 4 = 8 data bytes, one short of the packet's 9, so the read fails
    // and leaves the count as it was. Four words leave 12 bytes.
    buffer[0] = 3;
    EXPECT_FALSE(EcuLink::ReadPacket(session_.Link(), ECU_CODE_PACKET, data, &buffer[0]));
    EXPECT_EQ(session_.Error(), ecPacketTooSmall);
    EXPECT_EQ(buffer[0], 3);
    buffer[0] = 4;
    EXPECT_TRUE(EcuLink::ReadPacket(session_.Link(), ECU_CODE_PACKET, data, &buffer[0]));
    EXPECT_EQ(buffer[0], 9);
}

TEST_F(TSimLinkTest, PacketAnswersOnlyThePacketCode)
{
    ASSERT_TRUE(session_.Connect());
    std::array<int, 64> buffer{};
    auto* data = reinterpret_cast<unsigned char*>(buffer.data()) + 4;
    buffer[0] = 64;
    // An extra bit on the packet code names an unknown item, and code 0 is refused as not matching
    // this call.
    EXPECT_FALSE(EcuLink::ReadPacket(session_.Link(), ECU_CODE_PACKET | 1, data, &buffer[0]));
    EXPECT_EQ(session_.Error(), ecUnknownItem);
    EXPECT_FALSE(EcuLink::ReadPacket(session_.Link(), 0, data, &buffer[0]));
    EXPECT_EQ(session_.Error(), ecCodeMismatch);
}

TEST_F(TSimLinkTest, NoPacketWithoutConnection)
{
    // Loading the library without the connect sequence leaves the link unconnected.
    ASSERT_TRUE(session_.Connection().LoadDll()) << session_.Connection().LoadError();
    EXPECT_TRUE(session_.Packet().empty());
    EXPECT_EQ(session_.Error(), ecNotConnected);
}

} // namespace
