// The number against the simulated ECU: the read protocol and its validity
// flag, masked writes into shared bytes, failures with the link's own error
// codes, and the link operation chosen for each kind of number.
#include "link/EcuLink.h"
#include "link/TQorConnection.h"
#include "params/TQorNumber.h"
#include "tests/params/ParamTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Error codes of the simulated ECU.
constexpr int NotConnected = 1;
constexpr int ReadFault = 4;

WPARAM AsParam(const TQorSerialData* p)
{
    return reinterpret_cast<WPARAM>(p);
}

class NumberLink : public testing::Test {
protected:
    NumberLink()
    {
        setenv("SERQOR_SIM_EEPROM", (dir / "eeprom.bin").c_str(), 1);
        unsetenv("SERQOR_SIM_FAULTS");
        connection = MakeOwned<TQorConnection>(&owner);
    }
    ~NumberLink() override
    {
        unsetenv("SERQOR_SIM_FAULTS");
        unsetenv("SERQOR_SIM_EEPROM");
    }

    TEcuLink* Link() const { return connection->Link(); }

    bool Load()
    {
        const bool ok = connection->LoadDll();
        EXPECT_TRUE(ok) << connection->LoadError();
        return ok;
    }

    // The connect sequence; the simulator takes its settings at its start.
    bool Connect(const char* faults = nullptr)
    {
        if (faults)
            setenv("SERQOR_SIM_FAULTS", faults, 1);
        if (!Load())
            return false;
        EcuLink::PrepareLink(Link(), 0);
        EcuLink::OpenLink(Link(), 4);
        EcuLink::SelectMode0(Link());
        EcuLink::PrepareConnect(Link(), 0);
        unsigned char record[ECU_IDENTIFICATION_SIZE] = {};
        const bool ok = EcuLink::ReadIdentification(Link(), record) && EcuLink::CompleteConnect(Link())
            && EcuLink::IsConnected(Link());
        EXPECT_TRUE(ok);
        // As the table's connect marks it: a link down from now on is lost.
        connection->SetLinkExpected(ok);
        return ok;
    }

    int EcuByte(int address)
    {
        int value = -1;
        EXPECT_TRUE(EcuLink::ReadAtAddress(Link(), 0, address, &value));
        return value;
    }

    void SetEcuByte(int address, int value) { ASSERT_TRUE(EcuLink::WriteAtAddress(Link(), 0, address, value)); }

    // A device row: one byte at `address`, `mask`, (1 0 0 d) when d is not 1.
    TQorNumber* Row(const char* name, int address, int mask, double d = 1)
    {
        auto* n = MakeOwned<TQorNumber>(&owner);
        n->SetName(name);
        n->SetByAddress(true);
        n->SetAddress(address);
        n->SetDataMask(mask);
        if (d != 1) {
            n->SetTransformationType(ttFormula);
            n->SetCoeffD(d);
        }
        n->SetConnection(connection);
        return n;
    }

    // Events and messages of `n`, in order.
    TTestControl* Watch(TQorNumber* n)
    {
        auto* control = new TTestControl(&owner, std::string("Edit") + n->Name(), &journal);
        n->AddNotificationList(control);
        n->BeforeGetData = [this](TComponent*) { journal.push_back("BeforeGetData"); };
        n->OnGetData = [this](TComponent*) { journal.push_back("OnGetData"); };
        n->BeforeSetData = [this](TComponent*) { journal.push_back("BeforeSetData"); };
        n->OnSetData = [this](TComponent*) { journal.push_back("OnSetData"); };
        n->OnError = [this](TComponent*, int code, bool writing) {
            journal.push_back("OnError " + std::to_string(code) + (writing ? " writing" : " reading"));
        };
        return control;
    }

    std::string Changed(const TQorNumber* n) const { return "Edit" + n->Name() + ":" + std::to_string(AsParam(n)); }

    TTempDir dir;
    TComponent owner{nullptr};
    TQorConnection* connection = nullptr;
    std::vector<std::string> journal;
};

TEST_F(NumberLink, MaskedWriteKeepsTheOtherBitsAsTheEcuHoldsThem)
{
    ASSERT_TRUE(Connect());
    auto* ignition = Row("Ignition", 163, 0x07);
    auto* gearbox = Row("Gearbox", 163, 0x08, 8);
    ASSERT_EQ(ignition->GetInt(), 4);
    // Another writer changes the ignition bits; neither number has seen it.
    SetEcuByte(163, 0x45);
    Watch(gearbox);

    EXPECT_TRUE(gearbox->SetData(1));
    EXPECT_EQ(EcuByte(163), 0x4D);
    EXPECT_EQ(gearbox->Value(), 0x4D);
    EXPECT_TRUE(gearbox->DataValid());
    // The re-read fires its events but tells the controls nothing; the write tells them once.
    EXPECT_EQ(journal, (std::vector<std::string>{"BeforeGetData", "OnGetData", "BeforeSetData", "OnSetData",
                                                 Changed(gearbox)}));

    // The ignition number still holds its old byte; a fresh read shows the ECU's bits.
    EXPECT_EQ(ignition->Value() & 0x07, 4);
    EXPECT_TRUE(ignition->Load());
    EXPECT_EQ(ignition->GetInt(), 5);
    EXPECT_EQ(ignition->Value(), 0x4D);
}

TEST_F(NumberLink, RawValueIsMergedIntoTheEcuByte)
{
    ASSERT_TRUE(Connect());
    auto* tps = Row("Tps", 164, 0xE0, 32);
    SetEcuByte(164, 0x1B);
    EXPECT_TRUE(tps->SetEcuData(0xA3));
    EXPECT_EQ(EcuByte(164), 0xBB);
    EXPECT_EQ(tps->GetInt(), 5);
}

TEST_F(NumberLink, FileRawValueChangesOnlyTheMaskedBitsInTheEcu)
{
    ASSERT_TRUE(Connect());
    auto* tps = Row("Tps", 164, 0xE0, 32);
    tps->SetFileSection("CONFIGURAZIONE");
    tps->SetFileKeyName("TIPO DI TPS");
    tps->SetStoreUserValue(false);
    TFakeIniFile ini;
    ini.WriteInteger("CONFIGURAZIONE", "TIPO DI TPS", 0xA3);
    SetEcuByte(164, 0x1B);
    EXPECT_TRUE(tps->ReadFromFile(&ini));
    EXPECT_EQ(EcuByte(164), 0xBB);
}

TEST_F(NumberLink, LoadedButNotConnectedReadsNothingAndKeepsTheValue)
{
    ASSERT_TRUE(Load());
    auto* overlap = Row("Overlap", 216, 0xFF);
    int held = 77;
    overlap->InitData(&held);
    overlap->InvalidateData();
    Watch(overlap);

    double user = 0;
    EXPECT_TRUE(overlap->GetData(&user));
    EXPECT_EQ(user, 77);
    EXPECT_TRUE(overlap->DataValid());
    EXPECT_EQ(journal, (std::vector<std::string>{"BeforeGetData", "OnGetData", Changed(overlap)}));

    // Once connected the held value still counts as current until a forced read.
    ASSERT_TRUE(Connect());
    journal.clear();
    EXPECT_EQ(overlap->GetDouble(), 77);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(overlap->Load());
    EXPECT_EQ(overlap->Value(), 101);
    EXPECT_EQ(journal, (std::vector<std::string>{"BeforeGetData", "OnGetData", Changed(overlap)}));
}

TEST_F(NumberLink, FailedReadRestoresTheBackupAndReportsTheLinksCode)
{
    ASSERT_TRUE(Connect("read@216"));
    auto* overlap = Row("Overlap", 216, 0xFF);
    int held = 77;
    overlap->InitData(&held);
    overlap->InvalidateData();
    Watch(overlap);

    double user = 0;
    EXPECT_FALSE(overlap->GetData(&user));
    EXPECT_EQ(user, 77);
    EXPECT_EQ(overlap->Value(), 77);
    EXPECT_FALSE(overlap->DataValid());
    EXPECT_EQ(journal, (std::vector<std::string>{"BeforeGetData", "OnError 4 reading"}));
    EXPECT_EQ(EcuLink::GetErrorCode(Link()), ReadFault);
}

TEST_F(NumberLink, FailedReadInAMaskedWriteWritesNothing)
{
    ASSERT_TRUE(Connect("read@163"));
    auto* gearbox = Row("Gearbox", 163, 0x08, 8);
    int held = 0x45;
    gearbox->InitData(&held);
    Watch(gearbox);
    EXPECT_FALSE(gearbox->SetData(1));
    gearbox->SetDefaultValue(1);
    EXPECT_FALSE(gearbox->ResetDefault(true));
    EXPECT_EQ(gearbox->Value(), 0x45);
    EXPECT_EQ(journal, (std::vector<std::string>{"BeforeGetData", "OnError 4 reading", Changed(gearbox),
                                                 "BeforeGetData", "OnError 4 reading", Changed(gearbox)}));
    // The bits of the numbers sharing the byte are as they were.
    unsetenv("SERQOR_SIM_FAULTS");
    ASSERT_TRUE(Connect());
    EXPECT_EQ(EcuByte(163), 0x44);
}

TEST_F(NumberLink, FailedWriteKeepsTheValueAndReportsTheLinksCode)
{
    ASSERT_TRUE(Connect("write@216"));
    auto* overlap = Row("Overlap", 216, 0xFF);
    overlap->SetTransformationType(ttFormula);
    overlap->SetCoeffA(4);
    overlap->SetCoeffB(-4);
    overlap->SetCoeffD(1000);
    ASSERT_TRUE(overlap->Load());
    Watch(overlap);

    EXPECT_FALSE(overlap->SetData(0.8));
    EXPECT_EQ(overlap->Value(), 101);
    EXPECT_FALSE(overlap->DataValid());
    EXPECT_EQ(EcuByte(216), 101);
    EXPECT_EQ(journal, (std::vector<std::string>{"BeforeSetData", "OnError 5 writing"}));
}

TEST_F(NumberLink, LoadedButNeverConnectedWritesInMemory)
{
    ASSERT_TRUE(Load());
    auto* overlap = Row("Overlap", 216, 0xFF);
    Watch(overlap);
    EXPECT_TRUE(overlap->SetData(5));
    EXPECT_EQ(overlap->Value(), 5);
    // Set as a write sets it, so that rules and controls follow the values worked on.
    EXPECT_EQ(journal, (std::vector<std::string>{"BeforeSetData", "OnSetData", Changed(overlap)}));
    // Nothing went to the link: the ECU holds what a new one does.
    ASSERT_TRUE(Connect());
    EXPECT_EQ(EcuByte(216), 101);
}

TEST_F(NumberLink, ResetDefaultWritesTheDefaultAndNotifiesOnlyOnSuccess)
{
    ASSERT_TRUE(Connect());
    auto* speed = Row("Speed", 223, 0xFF);
    speed->SetTransformationType(ttFormula);
    speed->SetCoeffA(0);
    speed->SetCoeffB(117000);
    speed->SetCoeffC(1);
    speed->SetCoeffD(0);
    speed->SetPrecision(100);
    speed->SetMaxValue(6000);
    speed->SetDefaultValue(2000);
    SetEcuByte(223, 200);
    auto* control = Watch(speed);

    EXPECT_TRUE(speed->ResetDefault(true));
    EXPECT_EQ(EcuByte(223), 59);
    EXPECT_EQ(control->Of(WM_DATACHANGED).size(), 2u);

    speed->SetDefaultValue(1500);
    EcuLink::Disconnect(Link());
    journal.clear();
    EXPECT_FALSE(speed->ResetDefault(true));
    EXPECT_EQ(speed->Value(), 59);
    EXPECT_EQ(journal, (std::vector<std::string>{"BeforeSetData", "OnError 1 writing"}));
}

TEST_F(NumberLink, ASentinelNeverReachesTheEcu)
{
    ASSERT_TRUE(Connect());
    auto* speed = Row("Speed", 223, 0xFF);
    speed->SetTransformationType(ttFormula);
    speed->SetCoeffA(0);
    speed->SetCoeffB(117000);
    speed->SetCoeffC(1);
    speed->SetCoeffD(0);
    ASSERT_TRUE(speed->Load());
    Watch(speed);

    EXPECT_FALSE(speed->SetData(0));
    speed->SetDefaultValue(0);
    EXPECT_FALSE(speed->ResetDefault(true));
    EXPECT_EQ(EcuByte(223), 59);
    EXPECT_EQ(speed->Value(), 59);
    EXPECT_EQ(journal, (std::vector<std::string>{Changed(speed), Changed(speed)}));
}

struct TTransferCase {
    const char* name;
    int serialCode;
    int rowIndex;
    int colIndex;
    bool byAddress;
    int address;
    int ecuAddress; // where the value lives in the simulated EEPROM
};

void PrintTo(const TTransferCase& c, std::ostream* os)
{
    *os << c.name;
}

class NumberTransfer : public NumberLink, public testing::WithParamInterface<TTransferCase> {};

TEST_P(NumberTransfer, ReachesTheValueItNames)
{
    const TTransferCase& c = GetParam();
    ASSERT_TRUE(Connect());
    auto* n = MakeOwned<TQorNumber>(&owner, c.serialCode, c.rowIndex, c.colIndex);
    n->SetByAddress(c.byAddress);
    n->SetAddress(c.address);
    n->SetConnection(connection);
    SetEcuByte(c.ecuAddress, 0x5A);
    ASSERT_TRUE(n->Load());
    EXPECT_EQ(n->Value(), 0x5A);
    ASSERT_TRUE(n->SetInt(0x21));
    EXPECT_EQ(EcuByte(c.ecuAddress), 0x21);
}

// Item 0 is one byte at 160, item 1 a row of five bytes at 16, item 3 four rows of five at 32.
INSTANTIATE_TEST_SUITE_P(Cases, NumberTransfer,
                         testing::Values(TTransferCase{"ByAddress", 3, 1, 2, true, 230, 230},
                                         TTransferCase{"WholeItem", 0, -1, -1, false, 0, 160},
                                         TTransferCase{"ItemElement", 1, 2, -1, false, 0, 18},
                                         TTransferCase{"ItemCell", 3, 1, 2, false, 0, 39}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
