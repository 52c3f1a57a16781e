// The live value on its own: taking its bytes from a packet buffer, its
// conversion, and its registration at the refresher as its properties change.
#include "link/TDataRefresher.h"
#include "params/Conversion.h"
#include "params/TQorPacketData.h"
#include "tests/params/ParamTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The code a value made without a serial code registers under. A serial code, data length and sign
// are OR-ed into it, as the registration tests show.
constexpr int PacketCode = 0x800;

WPARAM AsParam(const TQorSerialData* p)
{
    return reinterpret_cast<WPARAM>(p);
}

// A refresher buffer: the length word, then the packet's data bytes.
std::array<unsigned char, 256> PacketBuffer(std::initializer_list<unsigned char> data)
{
    // Byte 0 holds the data length and bytes 1 to 3 stay zero. Data starts at byte 4, so offsets
    // count from there and 252 data bytes fit.
    std::array<unsigned char, 256> buffer{};
    buffer[0] = static_cast<unsigned char>(data.size());
    std::size_t i = 4;
    for (unsigned char b : data)
        buffer[i++] = b;
    return buffer;
}

struct TPacketCase {
    const char* name;
    int dataLength;
    bool isSigned;
    int offset;
    int raw;
};

void PrintTo(const TPacketCase& c, std::ostream* os)
{
    *os << c.name;
}

class PacketBytes : public testing::TestWithParam<TPacketCase> {};

// Packet data bytes 0..5: 0x81, 0x7F, 0x38, 0xFF, 0x00, 0x80.
TEST_P(PacketBytes, ValueIsTakenAtItsOffsetAfterTheLengthWord)
{
    // Offsets count from the first data byte and words are read low byte first. Offset 2 gives
    // 0xFF38, which is -200 signed, and offset 4 gives 0x00 then 0x80, which is 0x8000.
    const TPacketCase& c = GetParam();
    TQorPacketData live(nullptr);
    live.SetDataLength(c.dataLength);
    live.SetDataSigned(c.isSigned);
    live.SetOffset(c.offset);
    auto buffer = PacketBuffer({0x81, 0x7F, 0x38, 0xFF, 0x00, 0x80});
    live.UpdateData(buffer.data());
    EXPECT_EQ(live.Value(), c.raw);
    EXPECT_EQ(live.GetDouble(), c.raw) << "ttNone shows the raw value";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PacketBytes,
    testing::Values(TPacketCase{"FirstByte", 1, false, 0, 0x81}, TPacketCase{"SignedByte", 1, true, 0, -127},
                    TPacketCase{"ByteAtOffset", 1, false, 1, 0x7F},
                    TPacketCase{"SignedWordLittleEndian", 2, true, 2, -200},
                    TPacketCase{"UnsignedWord", 2, false, 2, 0xFF38},
                    TPacketCase{"WordAcrossBytes4And5", 2, false, 4, 0x8000}),
    [](const testing::TestParamInfo<TPacketCase>& p) { return std::string(p.param.name); });

TEST(PacketData, NewValueIsAReadOnlyPacketItemWithItsDefaults)
{
    // 300 is 0x12C, and the expected code joins 0x800 with 0x2C (44), the low byte of 300.
    TQorPacketData live(nullptr, 300);
    EXPECT_EQ(live.Kind(), sdPacketData);
    EXPECT_EQ(live.DataCode(), 0x800u | 44u);
    EXPECT_TRUE(live.ReadOnly());
    EXPECT_EQ(live.TimeInterval(), 1000);
    EXPECT_EQ(live.Offset(), 0);
    EXPECT_FALSE(live.Active());
    EXPECT_FALSE(live.Registered());
    EXPECT_EQ(live.DataRefresher(), nullptr);
    EXPECT_EQ(live.Value(), 0);
    // Every on-demand transfer is refused, and the file calls write no key.
    EXPECT_FALSE(live.Load()) << "a live value cannot be read on demand";
    EXPECT_FALSE(live.Download());
    EXPECT_FALSE(live.ResetDefault(true));
    TFakeIniFile ini;
    EXPECT_FALSE(live.WriteToFile(&ini));
    EXPECT_FALSE(live.ReadFromFile(&ini));
    EXPECT_EQ(ini.KeyCount(), 0);
}

TEST(PacketData, UpdateFiresTheReadEventsThenTellsTheObservers)
{
    TComponent owner(nullptr);
    auto* live = MakeOwned<TQorPacketData>(&owner);
    std::vector<std::string> journal;
    auto* control = MakeOwned<TTestControl>(&owner, "Bar", &journal);
    live->AddNotificationList(control);
    // BeforeGetData still sees the old value 0, OnGetData sees the new 7, and then one message
    // follows, carrying the value's address and lParam 0.
    live->BeforeGetData = [&](TComponent* sender) {
        EXPECT_EQ(sender, live);
        journal.push_back("before:" + std::to_string(live->Value()));
    };
    live->OnGetData = [&](TComponent* sender) {
        EXPECT_EQ(sender, live);
        journal.push_back("get:" + std::to_string(live->Value()));
    };
    auto buffer = PacketBuffer({7});
    live->UpdateData(buffer.data());
    EXPECT_EQ(journal, (std::vector<std::string>{"before:0", "get:7", "Bar:" + std::to_string(AsParam(live))}));
    ASSERT_EQ(control->Of(WM_DATACHANGED).size(), 1u);
    EXPECT_EQ(control->Of(WM_DATACHANGED)[0].lParam, 0);
}

TEST(PacketData, LambdaByteShowsAsVolts)
{
    TQorPacketData lambda(nullptr);
    lambda.SetOffset(1);
    lambda.SetTransformationType(ttFormula);
    lambda.SetCoeffA(5);
    lambda.SetCoeffD(255);
    lambda.SetPrecision(0.01);
    lambda.SetDisableLimits(true);
    // Raw 128 at offset 1 gives 5·128/255 ≈ 2.5098, shown as 2.51 at precision 0.01. GetInt adds a
    // half and truncates, which gives 3.
    auto buffer = PacketBuffer({0, 128});
    lambda.UpdateData(buffer.data());
    EXPECT_DOUBLE_EQ(lambda.GetDouble(), 2.51);
    EXPECT_EQ(lambda.GetInt(), 3);
}

TEST(PacketData, OffsetOutsideThePacketIsRefusedAndNullBufferIgnored)
{
    TQorPacketData live(nullptr);
    // Valid offsets run from 0 to 251, the last of the 252 data bytes. -1 and 252 are refused,
    // each time keeping 8.
    live.SetOffset(8);
    live.SetOffset(-1);
    EXPECT_EQ(live.Offset(), 8);
    live.SetOffset(252);
    EXPECT_EQ(live.Offset(), 8);
    live.SetOffset(251);
    EXPECT_EQ(live.Offset(), 251);

    int events = 0;
    live.OnGetData = [&](TComponent*) { ++events; };
    // A word at the last byte would run past the packet.
    live.SetDataLength(2);
    auto buffer = PacketBuffer({1});
    // At offset 251 a two-byte value would run past the buffer, so this update fires nothing, and
    // a null buffer is ignored. With length 1 the same buffer is taken.
    live.UpdateData(buffer.data());
    live.UpdateData(nullptr);
    EXPECT_EQ(events, 0);
    live.SetDataLength(1);
    live.UpdateData(buffer.data());
    EXPECT_EQ(events, 1);
}

TEST(PacketData, InitDataOnZeroDenominatorGivesTheSentinelAndNotifiesWithoutReadEvent)
{
    TComponent owner(nullptr);
    auto* speed = MakeOwned<TQorPacketData>(&owner);
    speed->SetTransformationType(ttFormula);
    speed->SetCoeffA(0);
    speed->SetCoeffB(117000);
    speed->SetCoeffC(1);
    speed->SetCoeffD(0);
    auto* control = MakeOwned<TTestControl>(&owner, "Speed");
    speed->AddNotificationList(control);
    int reads = 0;
    speed->OnGetData = [&](TComponent*) { ++reads; };
    // A user value of 0 has no count under this formula, so the value becomes the sentinel. It is
    // announced to the control but without a read event.
    speed->InitData(0.0);
    EXPECT_EQ(speed->Value(), ConversionZeroDenominator);
    EXPECT_EQ(reads, 0);
    ASSERT_EQ(control->Of(WM_DATACHANGED).size(), 1u);
    EXPECT_EQ(control->Of(WM_DATACHANGED)[0].wParam, AsParam(speed));

    speed->InitData(2000);
    EXPECT_EQ(speed->Value(), 59);
    EXPECT_EQ(control->Of(WM_DATACHANGED).size(), 2u);
}

TEST(PacketData, InitDataWithPartialMaskKeepsOnlyItsOwnBits)
{
    TQorPacketData live(nullptr);
    live.SetDataMask(0xF0);
    auto buffer = PacketBuffer({0x5A});
    live.UpdateData(buffer.data());
    ASSERT_EQ(live.Value(), 0x5A);
    // With mask 0xF0, 0xAB keeps only 0xA0; the low nibble of the earlier 0x5A is not carried
    // over.
    live.InitData(0xAB);
    EXPECT_EQ(live.Value(), 0xA0);
}

// A value and the refresher it registers with; counts tell what is registered.
class PacketRegistration : public testing::Test {
protected:
    // Targets counts the registrations under one code, and Elements counts all of the refresher's
    // entries.
    int Targets(int code = PacketCode) const { return refresher->Worker().TargetCount(code, -1); }
    int Elements() const { return refresher->Worker().ElementCount(); }

    TComponent owner{nullptr};
    TDataRefresher* refresher = MakeOwned<TDataRefresher>(&owner);
    TQorPacketData* live = MakeOwned<TQorPacketData>(&owner);
};

TEST_F(PacketRegistration, ActiveWithoutRefresherIsOnlyStored)
{
    // Active alone registers nothing; the registration happens once a refresher is set.
    live->SetActive(true);
    EXPECT_TRUE(live->Active());
    EXPECT_FALSE(live->Registered());
    EXPECT_EQ(Elements(), 0);
    live->SetDataRefresher(refresher);
    EXPECT_TRUE(live->Registered());
    EXPECT_EQ(Targets(), 1);
}

TEST_F(PacketRegistration, InactiveValueIsSuspendedNotRemoved)
{
    // Registration follows the refresher, not the active flag: going inactive suspends the value
    // and keeps its one entry.
    live->SetDataRefresher(refresher);
    EXPECT_TRUE(live->Registered()) << "registered even while inactive";
    EXPECT_EQ(Targets(), 1);
    live->SetActive(true);
    live->SetActive(false);
    EXPECT_TRUE(live->Registered());
    EXPECT_EQ(Elements(), 1);
    EXPECT_EQ(Targets(), 1);
}

TEST_F(PacketRegistration, TooShortIntervalIsRefusedAndANewOneKeepsOneRegistration)
{
    live->SetDataRefresher(refresher);
    // Intervals below 20 are refused and the old value is kept. A valid change re-registers, still
    // as one entry.
    live->SetTimeInterval(10);
    EXPECT_EQ(live->TimeInterval(), 1000);
    live->SetTimeInterval(20);
    EXPECT_EQ(live->TimeInterval(), 20);
    live->SetTimeInterval(19);
    EXPECT_EQ(live->TimeInterval(), 20);
    EXPECT_EQ(Targets(), 1);
}

TEST_F(PacketRegistration, SerialCodeChangeMovesTheRegistration)
{
    live->SetDataRefresher(refresher);
    // The registration moves to 0x805 and leaves none under 0x800. A negative serial code is
    // refused, so the registration stays under 0x805.
    live->SetSerialCode(5);
    EXPECT_EQ(Targets(PacketCode), 0);
    EXPECT_EQ(Targets(PacketCode | 5), 1);
    EXPECT_EQ(Elements(), 1);
    live->SetSerialCode(-1);
    EXPECT_EQ(Targets(PacketCode | 5), 1);
}

TEST_F(PacketRegistration, LengthAndSignChangesMoveTheRegistrationToo)
{
    live->SetDataRefresher(refresher);
    live->SetDataLength(2);
    live->SetDataSigned(true);
    // Length 2 with sign moves the registration to 0x800 | 0x600. Deleting the value removes it
    // under that code.
    EXPECT_EQ(Targets(PacketCode | 0x600), 1);
    EXPECT_EQ(Elements(), 1);
    // The value leaves under the code it is registered by.
    delete live;
    EXPECT_EQ(Elements(), 0);
}

TEST_F(PacketRegistration, NewRefresherTakesOverTheRegistration)
{
    live->SetActive(true);
    live->SetDataRefresher(refresher);
    auto* other = MakeOwned<TDataRefresher>(&owner);
    // Switching refreshers empties the old one. Clearing the refresher unregisters the value but
    // keeps it active, and deleting both refreshers afterwards leaves the value untouched.
    live->SetDataRefresher(other);
    EXPECT_EQ(Elements(), 0);
    EXPECT_EQ(other->Worker().TargetCount(PacketCode, -1), 1);
    EXPECT_TRUE(live->Active());
    live->SetDataRefresher(nullptr);
    EXPECT_EQ(other->Worker().ElementCount(), 0);
    EXPECT_FALSE(live->Registered());
    EXPECT_TRUE(live->Active());
    // The old refresher no longer concerns the value.
    delete refresher;
    delete other;
    EXPECT_TRUE(live->Active());
}

TEST_F(PacketRegistration, DestroyedValueLeavesTheRefresher)
{
    live->SetActive(true);
    live->SetDataRefresher(refresher);
    auto* second = MakeOwned<TQorPacketData>(&owner);
    second->SetDataRefresher(refresher);
    // Two values under the same code count as two targets, and each destroyed value removes only
    // its own.
    EXPECT_EQ(Targets(), 2);
    delete live;
    EXPECT_EQ(Targets(), 1);
    delete second;
    EXPECT_EQ(Elements(), 0);
}

TEST_F(PacketRegistration, RefresherDestroyedFirstIsForgotten)
{
    live->SetActive(true);
    live->SetDataRefresher(refresher);
    // When the refresher is destroyed first, the value drops it and becomes inactive and
    // unregistered. Later setters then register nowhere.
    delete refresher;
    EXPECT_EQ(live->DataRefresher(), nullptr);
    EXPECT_FALSE(live->Active());
    EXPECT_FALSE(live->Registered());
    live->SetTimeInterval(200);
    live->SetSerialCode(3);
    live->SetActive(true);
    EXPECT_FALSE(live->Registered());
    delete live;
}

} // namespace
