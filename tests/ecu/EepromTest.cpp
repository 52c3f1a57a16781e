// The EEPROM image: byte and word access, factory content, erase command and
// the file that keeps it between links and processes.
#include "tests/ecu/SimLinkFixture.h"

#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Short names for the code flags used in the cases: Word accesses two bytes, and Signed only
// changes whether reads sign-extend.
constexpr int Word = ECU_CODE_WORD;
constexpr int Signed = ECU_CODE_SIGNED;

struct TAccessCase {
    const char* name;
    int code;
    int address;
    int value;        // written, then expected back
    int lowByte;      // the bytes the image holds afterwards
    int highByte;     // -1: one byte only

    friend void PrintTo(const TAccessCase& c, std::ostream* os) { *os << c.name; }
};

class TSimAccessTest : public TSimLinkTest, public ::testing::WithParamInterface<TAccessCase> {};

TEST_P(TSimAccessTest, WrittenValueReadsBackAndLandsInTheImage)
{
    const TAccessCase& c = GetParam();
    ASSERT_TRUE(session_.Connect());
    // Each case writes through Poke with its code, reads back through ReadAtAddress with the same
    // code, then checks the raw bytes with plain byte Peeks.
    ASSERT_TRUE(session_.Poke(c.address, c.value, c.code)) << session_.Error();
    EXPECT_EQ(session_.Error(), ecNone);
    int back = 0;
    ASSERT_TRUE(EcuLink::ReadAtAddress(session_.Link(), c.code, c.address, &back));
    EXPECT_EQ(back, c.value);
    EXPECT_EQ(session_.Peek(c.address), c.lowByte);
    if (c.highByte >= 0) {
        EXPECT_EQ(session_.Peek(c.address + 1), c.highByte);
    }
}

// Signed byte -5 is stored as 0xFB; word 0x1234 at 100 puts 0x34 at 100 and 0x12 at 101; signed
// word -200 becomes 0xFF38, so 0x38 then 0xFF; in the last case, a code with extra bits still
// writes one byte at the given address.
INSTANTIATE_TEST_SUITE_P(
    Values, TSimAccessTest,
    ::testing::Values(TAccessCase{"Byte", 0, 200, 0xA5, 0xA5, -1},
                      TAccessCase{"ByteZero", 0, 0, 0, 0, -1},
                      TAccessCase{"LastByte", 0, 255, 255, 255, -1},
                      TAccessCase{"SignedByte", Signed, 201, -5, 0xFB, -1},
                      TAccessCase{"SignedByteLowest", Signed, 201, -128, 0x80, -1},
                      TAccessCase{"WordLittleEndian", Word, 100, 0x1234, 0x34, 0x12},
                      TAccessCase{"WordHighest", Word, 254, 0xFFFF, 0xFF, 0xFF},
                      TAccessCase{"SignedWord", Word | Signed, 102, -200, 0x38, 0xFF},
                      TAccessCase{"SerialCodeIgnoredByAddress", 0x100 | 0x37 | (5 << 12), 210, 17, 17, -1}),
    CaseName());

TEST_F(TSimLinkTest, SignFlagOnlyChangesHowReadsExtend)
{
    ASSERT_TRUE(session_.Connect());
    // Bytes 0xFE and 0xFF at 120 and 121 read as -2 signed or 254 plain for one byte, and as the
    // word 0xFFFE, which is also -2 when signed.
    ASSERT_TRUE(session_.Poke(120, 0xFE));
    ASSERT_TRUE(session_.Poke(121, 0xFF));
    EXPECT_EQ(session_.Peek(120, Signed), -2);
    EXPECT_EQ(session_.Peek(120, 0), 0xFE);
    EXPECT_EQ(session_.Peek(120, Word), 0xFFFE);
    EXPECT_EQ(session_.Peek(120, Word | Signed), -2);
}

struct TRefusedCase {
    const char* name;
    int code;
    int address;
    int value;
    int error;

    friend void PrintTo(const TRefusedCase& c, std::ostream* os) { *os << c.name; }
};

class TSimRefusedWriteTest : public TSimLinkTest, public ::testing::WithParamInterface<TRefusedCase> {};

TEST_P(TSimRefusedWriteTest, RefusedWriteChangesNothing)
{
    const TRefusedCase& c = GetParam();
    ASSERT_TRUE(session_.Connect());
    // A refused write returns false with its own error code, leaves bytes 254 and 163 at their
    // factory values and never creates the file.
    EXPECT_FALSE(session_.Poke(c.address, c.value, c.code));
    EXPECT_EQ(session_.Error(), c.error);
    EXPECT_EQ(session_.Peek(254), 0xFF);
    EXPECT_EQ(session_.Peek(163), 0x44);
    EXPECT_FALSE(std::filesystem::exists(EepromPath())) << "nothing was written";
}

// The whole value must fit inside addresses 0 to 255, so a word at 255 fails; plain bytes take 0
// to 255, signed bytes -128 to 127, words at most 0xFFFF, and a signed word below -32768 is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Writes, TSimRefusedWriteTest,
    ::testing::Values(TRefusedCase{"AddressNegative", 0, -1, 1, ecBadAddress},
                      TRefusedCase{"AddressPastTheEnd", 0, 256, 1, ecBadAddress},
                      TRefusedCase{"WordAtTheLastByte", Word, 255, 1, ecBadAddress},
                      TRefusedCase{"ByteTooLarge", 0, 163, 256, ecValueOutOfRange},
                      TRefusedCase{"ByteNegative", 0, 163, -1, ecValueOutOfRange},
                      TRefusedCase{"SignedByteTooLarge", Signed, 163, 128, ecValueOutOfRange},
                      TRefusedCase{"SignedByteTooSmall", Signed, 163, -129, ecValueOutOfRange},
                      TRefusedCase{"WordTooLarge", Word, 254, 0x10000, ecValueOutOfRange},
                      TRefusedCase{"SignedWordTooSmall", Word | Signed, 254, -32769, ecValueOutOfRange},
                      TRefusedCase{"ConversionSentinel", 0, 213, -10000002, ecValueOutOfRange}),
    CaseName());

TEST_F(TSimLinkTest, ReadOutsideTheImageFails)
{
    ASSERT_TRUE(session_.Connect());
    // Reads outside the image return -1 with ecBadAddress; a word read at 255 fails because its
    // second byte would be at 256; a good read resets the error to ecNone.
    EXPECT_EQ(session_.Peek(256), -1);
    EXPECT_EQ(session_.Error(), ecBadAddress);
    EXPECT_EQ(session_.Peek(-3), -1);
    EXPECT_EQ(session_.Peek(255, Word), -1);
    EXPECT_EQ(session_.Error(), ecBadAddress);
    EXPECT_EQ(session_.Peek(255), 0xFF);
    EXPECT_EQ(session_.Error(), ecNone);
}

struct TFactoryCase {
    const char* name;
    int address;
    int mask;
    int raw;

    friend void PrintTo(const TFactoryCase& c, std::ostream* os) { *os << c.name; }
};

class TSimFactoryTest : public TSimLinkTest, public ::testing::WithParamInterface<TFactoryCase> {};

TEST_P(TSimFactoryTest, NewUnitHoldsTheDefault)
{
    ASSERT_TRUE(session_.Connect());
    // A negative Peek means the read failed, so the test stops before comparing masked bits.
    const int byte = session_.Peek(GetParam().address);
    ASSERT_GE(byte, 0);
    EXPECT_EQ(byte & GetParam().mask, GetParam().raw);
}

// Raw values of the device defaults as the program converts them.
INSTANTIATE_TEST_SUITE_P(
    Defaults, TSimFactoryTest,
    ::testing::Values(TFactoryCase{"TIPO_ACCENSIONE", 163, 0x07, 4}, TFactoryCase{"TIPO_SEGNALE_GIRI", 164, 0x10, 0},
                      TFactoryCase{"TIPO_CAMBIO", 163, 0x08, 0}, TFactoryCase{"TEMPO_SOVRAPPOSIZIONE", 216, 0xFF, 101},
                      TFactoryCase{"TIPO_TPS", 164, 0xE0, 0}, TFactoryCase{"TIPO_SONDA_LAMBDA", 165, 0xE0, 0},
                      TFactoryCase{"TIPO_EMULAZIONE", 163, 0x60, 64}, TFactoryCase{"RITARDO_LETTURA_SONDA", 205, 0xFF, 1},
                      TFactoryCase{"MASSIMA_APERTURA_ATTUATORE", 207, 0xFF, 240},
                      TFactoryCase{"MINIMA_APERTURA_ATTUATORE", 208, 0xFF, 20},
                      TFactoryCase{"FLAG_GONFIGURAZIONE", 162, 0xFF, 32},
                      TFactoryCase{"POSIZIONE_IN_AFFONDATA", 167, 0xFF, 100},
                      TFactoryCase{"TPS_PER_AFFONDATA", 166, 0xFF, 143}, TFactoryCase{"POSIZIONE_IN_CUTOFF", 206, 0xFF, 80},
                      TFactoryCase{"POSIZIONE_DEFAULT", 168, 0xFF, 100}, TFactoryCase{"FLAG_CONFIGURAZIONE_2", 164, 0x08, 0},
                      TFactoryCase{"ISTERESI_MINIMO_TPS", 194, 0xFF, 7}, TFactoryCase{"CHECKUP", 161, 0xFF, 0},
                      TFactoryCase{"TEMPERATURA_PER_CAMBIO", 224, 0xFF, 128},
                      TFactoryCase{"TIPO_COMMUTATORE", 226, 0xFF, 5}, TFactoryCase{"GiriPerCambio", 223, 0xFF, 59},
                      TFactoryCase{"GiriSbananata", 213, 0xFF, 0}, TFactoryCase{"GiriCutOff", 204, 0xFF, 78},
                      TFactoryCase{"GiriFuoriGiri", 225, 0xFF, 10}, TFactoryCase{"TipoSensore", 164, 0x07, 0},
                      TFactoryCase{"WholeByte163", 163, 0xFF, 0x44}, TFactoryCase{"WholeByte164", 164, 0xFF, 0},
                      TFactoryCase{"WholeByte165", 165, 0xFF, 0}),
    CaseName());

TEST_F(TSimLinkTest, ReprogrammingByteIsSerialCodeZero)
{
    ASSERT_TRUE(session_.Connect());
    int value = -1;
    // Serial code 0 reads and writes one byte: 240 is stored, while 300 is refused with
    // ecValueOutOfRange.
    ASSERT_TRUE(EcuLink::ReadValue(session_.Link(), 0, &value));
    EXPECT_EQ(value, 0);
    ASSERT_TRUE(EcuLink::WriteValue(session_.Link(), 0, 240));
    ASSERT_TRUE(EcuLink::ReadValue(session_.Link(), 0, &value));
    EXPECT_EQ(value, 240);
    EXPECT_FALSE(EcuLink::WriteValue(session_.Link(), 0, 300));
    EXPECT_EQ(session_.Error(), ecValueOutOfRange);
}

TEST_F(TSimLinkTest, WritesPersistForTheNextLink)
{
    ASSERT_TRUE(session_.Connect());
    ASSERT_TRUE(session_.Poke(207, 200));
    ASSERT_TRUE(session_.Poke(70, 0xBEEF, Word));
    EcuLink::Disconnect(session_.Link());

    // A second session in the same process loads the image from the file and sees the changed
    // bytes next to the untouched factory ones.
    TSimSession second;
    ASSERT_TRUE(second.Connect());
    EXPECT_EQ(second.Peek(207), 200);
    EXPECT_EQ(second.Peek(70, Word), 0xBEEF);
    EXPECT_EQ(second.Peek(163), 0x44);
}

TEST_F(TSimLinkTest, WritesPersistForAnotherProcess)
{
    // The child writes through its own session and ends with _exit, which skips atexit handlers
    // and static destructors; the parent waits for a clean exit before reading the same file.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        TSimSession writer;
        const bool ok = writer.Connect() && writer.Poke(206, 99) && writer.Poke(161, 1);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(session_.Connect());
    EXPECT_EQ(session_.Peek(206), 99);
    EXPECT_EQ(session_.Peek(161), 1);
}

TEST_F(TSimLinkTest, EightAtCheckupRestoresTheFactoryContent)
{
    ASSERT_TRUE(session_.Connect());
    ASSERT_TRUE(session_.Poke(163, 0x03));
    ASSERT_TRUE(session_.Poke(51, 0x00));
    // Writing 7 to address 161 stores it as it is, while writing 8 erases the image back to its
    // factory content, leaves 161 at 0 and saves the result to the file.
    ASSERT_TRUE(session_.Poke(161, 7));
    ASSERT_EQ(session_.Peek(161), 7) << "other values are stored as they are";
    ASSERT_TRUE(session_.Poke(161, 8));
    EXPECT_EQ(session_.Peek(161), 0);
    EXPECT_EQ(session_.Peek(163), 0x44);
    EXPECT_EQ(session_.Peek(51), 150) << "the map's last cell";

    TSimSession second;
    ASSERT_TRUE(second.Connect());
    EXPECT_EQ(second.Peek(163), 0x44) << "the erase persists";
}

TEST_F(TSimLinkTest, FileHoldsMagicImageAndChecksum)
{
    ASSERT_TRUE(session_.Connect());
    ASSERT_TRUE(session_.Poke(10, 0x5A));
    // The file is 264 bytes: the four-byte magic SQE1, the 256-byte image from offset 4, and four
    // trailing bytes that the damage tests treat as a checksum.
    const auto bytes = ReadFileBytes(EepromPath());
    ASSERT_EQ(bytes.size(), 264u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "SQE1");
    EXPECT_EQ(bytes[4 + 10], 0x5A);
    EXPECT_EQ(bytes[4 + 163], 0x44);
    // Only the saved file and the port's lock file remain: no temporary is left beside them.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"eeprom.bin", "eeprom.bin.lock"}));
}

TEST_F(TSimLinkTest, StateHomeGivesTheDefaultFile)
{
    // With SERQOR_SIM_EEPROM unset, the file goes to vqp418/serqor-eeprom.bin under
    // XDG_STATE_HOME, and the first write creates it.
    unsetenv("SERQOR_SIM_EEPROM");
    SetEnv("XDG_STATE_HOME", (dir_ / "state").string());
    ASSERT_TRUE(session_.Connect());
    ASSERT_TRUE(session_.Poke(1, 2));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "state" / "vqp418" / "serqor-eeprom.bin"));
}

TEST_F(TSimLinkTest, HomeGivesTheDefaultFileWithoutStateHome)
{
    // Without XDG_STATE_HOME, the .local/state folder under HOME is used instead.
    unsetenv("SERQOR_SIM_EEPROM");
    unsetenv("XDG_STATE_HOME");
    SetEnv("HOME", (dir_ / "home").string());
    ASSERT_TRUE(session_.Connect());
    ASSERT_TRUE(session_.Poke(1, 2));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "home" / ".local" / "state" / "vqp418" / "serqor-eeprom.bin"));
}

TEST_F(TSimLinkTest, NoFolderForTheFileFailsTheConnect)
{
    unsetenv("SERQOR_SIM_EEPROM");
    unsetenv("XDG_STATE_HOME");
    // With neither variable set and no HOME, the connect fails as a bad setting and stderr names
    // SERQOR_SIM_EEPROM.
    unsetenv("HOME");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(session_.Connect());
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), ::testing::HasSubstr("SERQOR_SIM_EEPROM"));
    EXPECT_EQ(session_.Error(), ecBadSetting);
}

TEST_F(TSimLinkTest, UnsavableFileFailsTheWriteAndKeepsTheImage)
{
    // One name too long for the folder: a temporary file beside it cannot be made.
    SetEnv("SERQOR_SIM_EEPROM", (dir_ / std::string(250, 'e')).string());
    ASSERT_TRUE(session_.Connect());
    // The failed save reports ecEepromNotSaved and byte 207 keeps its factory 240, so the image
    // changes only when the file has been written.
    EXPECT_FALSE(session_.Poke(207, 123));
    EXPECT_EQ(session_.Error(), ecEepromNotSaved);
    EXPECT_EQ(session_.Peek(207), 240);
    // Nothing but the port's lock file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 1);
    EXPECT_TRUE(std::filesystem::exists(dir_ / (std::string(250, 'e') + ".lock")));
}

struct TDamageCase {
    const char* name;
    // Edits the saved file's bytes before they are written back.
    std::function<void(std::vector<unsigned char>&)> damage;

    friend void PrintTo(const TDamageCase& c, std::ostream* os) { *os << c.name; }
};

class TSimDamagedFileTest : public TSimLinkTest, public ::testing::WithParamInterface<TDamageCase> {};

TEST_P(TSimDamagedFileTest, ConnectFailsAndTheFileIsLeftAlone)
{
    {
        // The writer saves a valid file and closes before any damage is done to it.
        TSimSession writer;
        ASSERT_TRUE(writer.Connect());
        ASSERT_TRUE(writer.Poke(200, 1));
    }
    auto bytes = ReadFileBytes(EepromPath());
    GetParam().damage(bytes);
    WriteFileBytes(EepromPath(), bytes);

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(session_.Connect());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(session_.Error(), ecEepromUnreadable);
    EXPECT_EQ(EcuLink::IsConnected(session_.Link()), 0);
    // A link that failed to connect refuses the erase command, and closing the link and unloading
    // the library afterwards must leave the damaged file as it is.
    EXPECT_FALSE(session_.Poke(161, 8));
    EcuLink::CloseLink(session_.Link());
    session_.Connection().UnloadDll();
    EXPECT_EQ(ReadFileBytes(EepromPath()), bytes);
    EXPECT_THAT(err, ::testing::HasSubstr(EepromPath().string()));
}

INSTANTIATE_TEST_SUITE_P(
    Damage, TSimDamagedFileTest,
    ::testing::Values(TDamageCase{"Truncated", [](auto& b) { b.resize(100); }},
                      TDamageCase{"Empty", [](auto& b) { b.clear(); }},
                      TDamageCase{"Longer", [](auto& b) { b.push_back(0); }},
                      TDamageCase{"FlippedImageBit", [](auto& b) { b[4 + 163] ^= 0x01; }},
                      TDamageCase{"WrongMagic", [](auto& b) { b[0] = 'X'; }},
                      TDamageCase{"WrongChecksum", [](auto& b) { b.back() ^= 0xFF; }}),
    CaseName());

TEST_F(TSimLinkTest, FolderInPlaceOfTheFileIsUnreadable)
{
    // A directory where the file should be counts as unreadable and is left in place.
    std::filesystem::create_directory(EepromPath());
    EXPECT_FALSE(session_.Connect());
    EXPECT_EQ(session_.Error(), ecEepromUnreadable);
    EXPECT_TRUE(std::filesystem::is_directory(EepromPath()));
}

} // namespace
