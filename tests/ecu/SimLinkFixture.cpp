/*
 * Supplies the helpers the link tests share. SetUp saves the two home-directory variables, clears
 * every SERQOR_SIM_* variable and points SERQOR_SIM_EEPROM at a file in the test's temporary
 * directory. Tests then set further variables before TSimSession::Connect runs the program's
 * connect sequence. TearDown clears them again and restores the saved values. Peek and Packet each
 * wrap a single link call and turn a failure into -1 or an empty vector.
 */
#include "tests/ecu/SimLinkFixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Each test clears all of these, so a setting left by one test cannot reach the next.
constexpr const char* SimVariables[] = {"SERQOR_SIM_EEPROM", "SERQOR_SIM_IDENT", "SERQOR_SIM_VERSION",
                                        "SERQOR_SIM_LATENCY_MS", "SERQOR_SIM_FAULTS", "SERQOR_SIM_TIME_MS"};

void ClearSimVariables()
{
    for (const char* name : SimVariables)
        unsetenv(name);
}

} // namespace

bool TSimSession::Connect()
{
    if (!connection_.LoadDll())
        return false;
    TEcuLink* link = Link();
    EcuLink::PrepareLink(link, 0);
    EcuLink::OpenLink(link, 4);
    EcuLink::SelectMode0(link);
    EcuLink::PrepareConnect(link, 0);
    // Only the identification read and CompleteConnect are checked; the results of the earlier
    // steps are ignored.
    if (!EcuLink::ReadIdentification(link, identification_.data()))
        return false;
    return EcuLink::CompleteConnect(link) != 0;
}

int TSimSession::Peek(int address, int code)
{
    int value = 0;
    // -1 cannot be a byte value, so it marks a failed read.
    return EcuLink::ReadAtAddress(Link(), code, address, &value) ? value : -1;
}

std::vector<unsigned char> TSimSession::Packet()
{
    std::array<int, ECU_PACKET_CAPACITY_WORDS> buffer{};
    // The capacity in int words goes into word 0, and on success it is overwritten with the byte
    // count, for example 9.
    buffer[0] = ECU_PACKET_CAPACITY_WORDS;
    auto* data = reinterpret_cast<unsigned char*>(buffer.data()) + 4;
    if (!EcuLink::ReadPacket(Link(), ECU_CODE_PACKET, data, &buffer[0]))
        return {};
    return {data, data + buffer[0]};
}

void TSimLinkTest::SetUp()
{
    for (const char* name : {"XDG_STATE_HOME", "HOME"})
        if (const char* value = std::getenv(name))
            saved_.emplace_back(name, value);
    ClearSimVariables();
    eepromPath_ = dir_ / "eeprom.bin";
    SetEnv("SERQOR_SIM_EEPROM", eepromPath_.string());
}

void TSimLinkTest::TearDown()
{
    ClearSimVariables();
    // Unsetting first means a variable that was absent at SetUp stays absent even if the test set
    // it.
    unsetenv("XDG_STATE_HOME");
    unsetenv("HOME");
    for (const auto& [name, value] : saved_)
        setenv(name, value.c_str(), 1);
}

void TSimLinkTest::SetEnv(const char* name, const std::string& value)
{
    setenv(name, value.c_str(), 1);
}

std::vector<unsigned char> ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
