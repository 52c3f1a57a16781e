// Two threads using one link object at once.
#include "tests/ecu/SimLinkFixture.h"

#include <atomic>
#include <thread>

namespace {

TEST_F(TSimLinkTest, TwoThreadsHammeringOneLinkStayConsistent)
{
    ASSERT_TRUE(session_.Connect());
    TEcuLink* link = session_.Link();
    std::atomic<int> failures = 0;
    constexpr int rounds = 60;

    // Each thread writes its own address, but both read byte 163 and the packet through the same
    // link. An interleaving that corrupted shared state would show up as a wrong value or a failed
    // call.
    auto worker = [&](int address) {
        for (int i = 0; i < rounds; ++i) {
            int value = -1;
            if (!EcuLink::WriteAtAddress(link, 0, address, i))
                ++failures;
            if (!EcuLink::ReadAtAddress(link, 0, address, &value) || value != i)
                ++failures;
            if (!EcuLink::ReadAtAddress(link, 0, 163, &value) || value != 0x44)
                ++failures;
            std::array<int, ECU_PACKET_CAPACITY_WORDS> buffer{};
            buffer[0] = ECU_PACKET_CAPACITY_WORDS;
            if (!EcuLink::ReadPacket(link, ECU_CODE_PACKET, reinterpret_cast<unsigned char*>(buffer.data()) + 4,
                                     &buffer[0])
                || buffer[0] != 9)
                ++failures;
            if (EcuLink::IsConnected(link) != 1)
                ++failures;
        }
    };
    std::thread first(worker, 100);
    std::thread second(worker, 101);
    first.join();
    second.join();
    EXPECT_EQ(failures, 0);

    // A second, separate link object must see each address's last write, rounds - 1 = 59.
    TSimSession reader;
    ASSERT_TRUE(reader.Connect());
    EXPECT_EQ(reader.Peek(100), rounds - 1);
    EXPECT_EQ(reader.Peek(101), rounds - 1);
}

} // namespace
