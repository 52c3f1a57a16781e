// The connect sequence, link-state and progress messages, identification,
// version and malformed settings.
#include "tests/ecu/SimLinkFixture.h"

#include "platform/DynamicLibrary.h"
#include "platform/HostWindows.h"

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

using ::testing::HasSubstr;

// Collects the lParam of every WM_LINKSTATE message the window received, in arrival order; the
// tests expect 1 when the link comes up and 0 when it goes down.
std::vector<LPARAM> LinkStates(const TMessageRecorder& window)
{
    std::vector<LPARAM> states;
    for (const auto& m : window.Of(WM_LINKSTATE))
        states.push_back(m.lParam);
    return states;
}

TEST_F(TSimLinkTest, ConnectSequenceBringsTheLinkUpUntilDisconnect)
{
    // Connect runs the whole connect sequence; afterwards the link reports port 4, no error, and
    // an identification record that starts 0x01 0x24.
    ASSERT_TRUE(session_.Connect());
    TEcuLink* link = session_.Link();
    EXPECT_EQ(EcuLink::IsConnected(link), 1);
    EXPECT_EQ(EcuLink::GetPort(link), 4);
    EXPECT_EQ(session_.Error(), ecNone);
    const std::array<unsigned char, 8> expected = {0x01, 0x24, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(session_.Identification(), expected);

    // After Disconnect a read at address 163 returns -1 and sets ecNotConnected, so reads need a
    // live link.
    EcuLink::Disconnect(link);
    EXPECT_EQ(EcuLink::IsConnected(link), 0);
    EXPECT_EQ(session_.Peek(163), -1);
    EXPECT_EQ(session_.Error(), ecNotConnected);
}

// Another program holds the port as the library documents it: a lock on
// the file beside the EEPROM file.
class TOtherProgramsLock {
public:
    // Opens the EEPROM file's name plus ".lock", creating it if needed, and keeps the descriptor
    // until the destructor closes it; copying is deleted so that two objects never close the same
    // descriptor.
    explicit TOtherProgramsLock(const std::filesystem::path& eeprom)
        : fd_(::open((eeprom.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
    }
    ~TOtherProgramsLock() { ::close(fd_); }
    TOtherProgramsLock(const TOtherProgramsLock&) = delete;
    TOtherProgramsLock& operator=(const TOtherProgramsLock&) = delete;

    // Non-blocking exclusive flock returns false at once when another open file description holds
    // the lock, including one held by a link in this same process.
    bool Take() { return ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }
    void Leave() { ::flock(fd_, LOCK_UN); }

private:
    int fd_;
};

TEST_F(TSimLinkTest, APortHeldByAnotherProgramRefusesTheConnectWithItsOwnCode)
{
    TOtherProgramsLock other(EepromPath());
    // With the lock taken first, both Connect and a later CompleteConnect fail with ecPortInUse
    // rather than a generic error.
    ASSERT_TRUE(other.Take());
    EXPECT_FALSE(session_.Connect());
    EXPECT_EQ(session_.Error(), ecPortInUse);
    EXPECT_EQ(EcuLink::CompleteConnect(session_.Link()), 0);
    EXPECT_EQ(session_.Error(), ecPortInUse);
    // Once the other program lets go, the port is free.
    other.Leave();
    EXPECT_TRUE(session_.Connect());
    EXPECT_EQ(session_.Error(), ecNone);
}

TEST_F(TSimLinkTest, TheLinksOfOneProgramShareThePortUntilTheLastCloses)
{
    ASSERT_TRUE(session_.Connect());
    // While the first link is connected it holds the lock, so this separate descriptor cannot take
    // it.
    TOtherProgramsLock other(EepromPath());
    EXPECT_FALSE(other.Take());
    {
        // A second session in the same process connects to the same port and sees the same image;
        // closing the first link keeps the lock held because the second still uses it.
        TSimSession second;
        ASSERT_TRUE(second.Connect());
        EXPECT_EQ(second.Peek(163), session_.Peek(163));
        EcuLink::CloseLink(session_.Link());
        EXPECT_FALSE(other.Take());
        EXPECT_EQ(second.Peek(163), 0x44);
    }
    // The second link's object went with its library; the first is closed.
    EXPECT_TRUE(other.Take());
    // Another EEPROM file is another port.
    other.Leave();
    // Each EEPROM file has its own lock file, so a session pointed at other.bin connects whatever
    // the state of the lock taken on the fixture's file below.
    SetEnv("SERQOR_SIM_EEPROM", (dir_ / "other.bin").string());
    TOtherProgramsLock first(EepromPath());
    ASSERT_TRUE(first.Take());
    TSimSession third;
    EXPECT_TRUE(third.Connect());
}

TEST_F(TSimLinkTest, CloseLinkEndsTheConnection)
{
    ASSERT_TRUE(session_.Connect());
    // CloseLink ends the connection, and a later CompleteConnect cannot bring it back.
    EcuLink::CloseLink(session_.Link());
    EXPECT_EQ(EcuLink::IsConnected(session_.Link()), 0);
    EXPECT_EQ(EcuLink::CompleteConnect(session_.Link()), 0);
}

TEST_F(TSimLinkTest, ConnectStepsOutOfOrderFail)
{
    // Only the library is loaded here, so the link object exists but no connect step has run.
    ASSERT_TRUE(session_.Connection().LoadDll()) << session_.Connection().LoadError();
    TEcuLink* link = session_.Link();
    unsigned char record[8] = {};
    // Reading the identification before the link is opened fails with ecNotConnected; because that
    // read is skipped, CompleteConnect returns 0 even after PrepareLink and OpenLink.
    EXPECT_FALSE(EcuLink::ReadIdentification(link, record));
    EXPECT_EQ(session_.Error(), ecNotConnected);
    EcuLink::PrepareLink(link, 0);
    EcuLink::OpenLink(link, 4);
    EXPECT_EQ(EcuLink::CompleteConnect(link), 0) << "the identification was not read";
    EXPECT_EQ(EcuLink::IsConnected(link), 0);
}

TEST_F(TSimLinkTest, UnloadWhileUpAnnouncesTheLinkDown)
{
    TMessageRecorder main;
    // Once registered under the class name TFormMain, the recorder receives the link-state
    // messages meant for the main window.
    HostWindows::TRegistration registration("TFormMain", &main);
    ASSERT_TRUE(session_.Connect());
    // Unloading the library while connected must announce the link going down, so the recorder
    // sees up and then down.
    session_.Connection().UnloadDll();
    EXPECT_EQ(LinkStates(main), (std::vector<LPARAM>{1, 0}));
}

TEST_F(TSimLinkTest, LinkStateGoesToMainAndConfigurationWindows)
{
    TMessageRecorder main, config, other;
    HostWindows::TRegistration r1("TFormMain", &main);
    HostWindows::TRegistration r2("TFormConfig", &config);
    HostWindows::TRegistration r3("TFormOther", &other);
    ASSERT_TRUE(session_.Connect());
    EXPECT_EQ(LinkStates(main), (std::vector<LPARAM>{1}));
    // The second Disconnect on a link that is already down adds no message, so each window sees
    // one 1 and one 0; the window registered under another name hears nothing.
    EcuLink::Disconnect(session_.Link());
    EcuLink::Disconnect(session_.Link());
    EXPECT_EQ(LinkStates(main), (std::vector<LPARAM>{1, 0}));
    EXPECT_EQ(LinkStates(config), (std::vector<LPARAM>{1, 0}));
    EXPECT_TRUE(other.messages.empty());
}

TEST_F(TSimLinkTest, ProgressIsAddedWhileConnecting)
{
    // The waiting window must get at least two WM_LINKPROGRESS messages during one connect, each
    // with a nonzero lParam and a positive wParam, and no link-state messages at all.
    TMessageRecorder attesa;
    HostWindows::TRegistration registration("TFormAttesa", &attesa);
    ASSERT_TRUE(session_.Connect());
    const auto progress = attesa.Of(WM_LINKPROGRESS);
    ASSERT_GE(progress.size(), 2u);
    for (const auto& m : progress) {
        EXPECT_NE(m.lParam, 0) << "added, not set";
        EXPECT_GT(m.wParam, 0u);
    }
    EXPECT_TRUE(attesa.Of(WM_LINKSTATE).empty());
}

// A window that calls back into the link while it hears of the link state,
// as the main window asks for the port when the link comes up.
class TCallingBackWindow : public IMessageTarget {
public:
    explicit TCallingBackWindow(TSimSession& session) : session_(session) {}
    // Reacts only to WM_LINKSTATE: it records the state and calls GetPort and Peek on the link
    // inside the notification, and it may disconnect when told the link is up, so tests can check
    // calls made during the announcement.
    LRESULT Perform(unsigned msg, WPARAM, LPARAM lParam) override
    {
        if (msg != WM_LINKSTATE)
            return 0;
        states.push_back(lParam);
        port = EcuLink::GetPort(session_.Link());
        peeked = session_.Peek(163);
        if (lParam == 1 && disconnectOnUp)
            EcuLink::Disconnect(session_.Link());
        return 0;
    }

    std::vector<LPARAM> states;
    // peeked starts at -2 so it differs both from any byte and from the -1 that a failed Peek
    // returns.
    int port = -1;
    int peeked = -2;
    bool disconnectOnUp = false;

private:
    TSimSession& session_;
};

TEST_F(TSimLinkTest, WindowMayCallBackIntoTheLinkWhileTold)
{
    TCallingBackWindow main(session_);
    HostWindows::TRegistration registration("TFormMain", &main);
    ASSERT_TRUE(session_.Connect());
    // During the up notification the link can already be used: the port reads 4 and address 163
    // holds its factory byte 0x44.
    EXPECT_EQ(main.port, 4);
    EXPECT_EQ(main.peeked, 0x44);
}

TEST_F(TSimLinkTest, StateChangedByAWindowIsAnnouncedLast)
{
    // The main window disconnects while it is being told that the link is up; the configuration
    // window, told afterwards, must end on 0 so that its last message matches the real state.
    TCallingBackWindow main(session_);
    TMessageRecorder config;
    main.disconnectOnUp = true;
    HostWindows::TRegistration r1("TFormMain", &main);
    HostWindows::TRegistration r2("TFormConfig", &config);
    session_.Connect();
    EXPECT_EQ(EcuLink::IsConnected(session_.Link()), 0);
    EXPECT_EQ(main.states, (std::vector<LPARAM>{1, 0}));
    ASSERT_FALSE(config.Of(WM_LINKSTATE).empty());
    EXPECT_EQ(LinkStates(config).back(), 0);
}

TEST_F(TSimLinkTest, IdentificationFromTheEnvironment)
{
    // Eight hex bytes separated by spaces replace the default identification record.
    SetEnv("SERQOR_SIM_IDENT", "fe 03 00 00 24 00 00 07");
    ASSERT_TRUE(session_.Connect());
    const std::array<unsigned char, 8> expected = {0xFE, 0x03, 0, 0, 0x24, 0, 0, 0x07};
    EXPECT_EQ(session_.Identification(), expected);
}

TEST_F(TSimLinkTest, DefaultVersionPassesTheProgramsCheck)
{
    ASSERT_TRUE(session_.Connection().LoadDll()) << session_.Connection().LoadError();
    FILE_VERSION_DATA v{};
    ASSERT_EQ(session_.Connection().GetDllVersion(&v), 1);
    EXPECT_EQ(v.Major, 4u);
    EXPECT_EQ(v.Minor, 9u);
    EXPECT_EQ(v.Release, 3u);
    EXPECT_EQ(v.Build, 0u);
}

// One version string and whether LoadDll must accept it.
struct TVersionCase {
    const char* text;
    bool accepted;

    friend void PrintTo(const TVersionCase& c, std::ostream* os) { *os << c.text; }
};

class TSimVersionTest : public TSimLinkTest, public ::testing::WithParamInterface<TVersionCase> {};

TEST_P(TSimVersionTest, VersionFromTheEnvironmentDecidesTheLoad)
{
    SetEnv("SERQOR_SIM_VERSION", GetParam().text);
    EXPECT_EQ(session_.Connection().LoadDll(), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Versions, TSimVersionTest,
                         ::testing::Values(TVersionCase{"4.9.2.99", false}, TVersionCase{"4.9.3.0", true},
                                           TVersionCase{"4.10.0.0", true}, TVersionCase{"5.0.0.0", true},
                                           TVersionCase{"4.9", false}, TVersionCase{"4.9.3.x", false},
                                           TVersionCase{"4.9.3.0.1", false}));

TEST_F(TSimLinkTest, VersionReportsTheEnvironmentsNumbers)
{
    SetEnv("SERQOR_SIM_VERSION", "7.1.2.345");
    ASSERT_TRUE(session_.Connection().LoadDll()) << session_.Connection().LoadError();
    FILE_VERSION_DATA v{};
    ASSERT_EQ(session_.Connection().GetDllVersion(&v), 1);
    EXPECT_EQ(v.Major, 7u);
    EXPECT_EQ(v.Minor, 1u);
    EXPECT_EQ(v.Release, 2u);
    EXPECT_EQ(v.Build, 345u);
}

TEST_F(TSimLinkTest, VersionIntoNothingIsRefused)
{
    TDynamicLibrary library;
    // The version export is looked up straight from the library so that it can be called with a
    // null output pointer, which must return false.
    ASSERT_TRUE(library.Load("SerQorDL.dll")) << library.LastError();
    const auto version = library.Function<TGetDLLVersion>(ECU_EXPORT_VERSION);
    ASSERT_NE(version, nullptr);
    EXPECT_FALSE(version(nullptr));
}

TEST_F(TSimLinkTest, MalformedVersionIsReportedOnStderr)
{
    // A non-numeric version fails the load, and the message on stderr names the variable.
    SetEnv("SERQOR_SIM_VERSION", "four");
    ::testing::internal::CaptureStderr();
    const bool loaded = session_.Connection().LoadDll();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded);
    EXPECT_THAT(err, HasSubstr("SERQOR_SIM_VERSION"));
}

struct TBadSetting {
    const char* name;
    const char* value;

    friend void PrintTo(const TBadSetting& c, std::ostream* os) { *os << c.name << "=" << c.value; }
};

class TSimBadSettingTest : public TSimLinkTest, public ::testing::WithParamInterface<TBadSetting> {};

TEST_P(TSimBadSettingTest, ConnectFailsNamingTheVariable)
{
    // Each bad setting makes Connect fail with ecBadSetting, names the variable on stderr and
    // creates no EEPROM file, so the settings are checked before the file is touched.
    SetEnv(GetParam().name, GetParam().value);
    ::testing::internal::CaptureStderr();
    const bool connected = session_.Connect();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(connected);
    EXPECT_EQ(EcuLink::IsConnected(session_.Link()), 0);
    EXPECT_EQ(session_.Error(), ecBadSetting);
    EXPECT_THAT(err, HasSubstr(GetParam().name));
    EXPECT_FALSE(std::filesystem::exists(EepromPath()));
}

// Identification needs exactly eight hex bytes; latencies of -5 and 60001 and the text abc are
// refused; fault specs such as read@256, an unknown word, drop:0 or an empty address are refused;
// the time setting must be numeric.
INSTANTIATE_TEST_SUITE_P(
    Settings, TSimBadSettingTest,
    ::testing::Values(TBadSetting{"SERQOR_SIM_IDENT", "01 24 00"}, TBadSetting{"SERQOR_SIM_IDENT", "0124000000000000ff"},
                      TBadSetting{"SERQOR_SIM_IDENT", "zz24000000000000"},
                      TBadSetting{"SERQOR_SIM_LATENCY_MS", "abc"}, TBadSetting{"SERQOR_SIM_LATENCY_MS", "-5"},
                      TBadSetting{"SERQOR_SIM_LATENCY_MS", "60001"}, TBadSetting{"SERQOR_SIM_FAULTS", "read@256"},
                      TBadSetting{"SERQOR_SIM_FAULTS", "explode"}, TBadSetting{"SERQOR_SIM_FAULTS", "drop:0"},
                      TBadSetting{"SERQOR_SIM_FAULTS", "read@"}, TBadSetting{"SERQOR_SIM_TIME_MS", "soon"}));

TEST_F(TSimLinkTest, NullArgumentsFailWithoutHarm)
{
    ASSERT_TRUE(session_.Connect());
    TEcuLink* link = session_.Link();
    // Each call given a null output buffer returns false and the connection stays up; the read and
    // write calls that follow reuse the item and row codes from the other tests.
    EXPECT_FALSE(EcuLink::ReadIdentification(link, nullptr));
    EXPECT_EQ(session_.Error(), ecNullPointer);
    EXPECT_FALSE(EcuLink::ReadAtAddress(link, 0, 163, nullptr));
    EXPECT_EQ(session_.Error(), ecNullPointer);
    EXPECT_FALSE(EcuLink::ReadValue(link, 0, nullptr));
    EXPECT_FALSE(EcuLink::ReadItem(link, 0x100 | 1 | (5 << 12), nullptr, 0));
    EXPECT_FALSE(EcuLink::ReadCell(link, 3, nullptr, 0, 0));
    EXPECT_FALSE(EcuLink::WriteArray(link, 0x100 | 1 | (5 << 12), nullptr));
    EXPECT_FALSE(EcuLink::WriteRow(link, 0x100 | 3 | (5 << 12), nullptr, 0));
    // length starts at the packet capacity so that the null pointer is the only thing wrong in
    // each of the two packet calls.
    int length = ECU_PACKET_CAPACITY_WORDS;
    unsigned char data[252];
    EXPECT_FALSE(EcuLink::ReadPacket(link, ECU_CODE_PACKET, nullptr, &length));
    EXPECT_FALSE(EcuLink::ReadPacket(link, ECU_CODE_PACKET, data, nullptr));
    EXPECT_EQ(session_.Error(), ecNullPointer);
    EXPECT_EQ(EcuLink::IsConnected(link), 1);
}

TEST_F(TSimLinkTest, NullLinkObjectFailsEveryCall)
{
    ASSERT_TRUE(session_.Connection().LoadDll()) << session_.Connection().LoadError();
    // The operation table is taken from the loaded link and each entry is cast to its own
    // signature so it can be called with a null link object; reads and queries must return 0 or
    // false, and OpenLink and the destroy export must simply return.
    const TEcuLinkOp* ops = session_.Link()->ops;
    int value = 0;
    EXPECT_FALSE(reinterpret_cast<TEcuReadAtAddress>(ops[ECU_OP_READ_AT_ADDRESS])(nullptr, 0, 163, &value));
    EXPECT_EQ(reinterpret_cast<TEcuIsConnected>(ops[ECU_OP_IS_CONNECTED])(nullptr), 0);
    EXPECT_EQ(reinterpret_cast<TEcuCompleteConnect>(ops[ECU_OP_COMPLETE_CONNECT])(nullptr), 0);
    reinterpret_cast<TEcuOpenLink>(ops[ECU_OP_OPEN_LINK])(nullptr, 4);
    TDynamicLibrary library;
    ASSERT_TRUE(library.Load("SerQorDL.dll"));
    library.Function<TDestroyClassInstance>(ECU_EXPORT_DESTROY)(nullptr);
}

} // namespace
