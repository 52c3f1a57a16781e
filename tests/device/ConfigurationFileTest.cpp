// Configuration files against the simulated ECU: a round trip, files with
// keys missing, destinations that cannot be replaced, and saves that fail at
// every step of writing without harming the file already there.
#include "device/ConfigurationChanges.h"
#include "device/ContentCheck.h"
#include "device/TConfigurationFile.h"
#include "platform/TAtomicFileWriter.h"
#include "storage/EncryptedFile.h"
#include "storage/TMemIniData.h"
#include "tests/device/DeviceFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path)
{
    // Reads the whole file in binary, so the comparison sees every byte; a file that cannot be
    // opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted, since directory_iterator gives no fixed order; the listings show whether a save left
    // a stray or temporary file.
    std::sort(names.begin(), names.end());
    return names;
}

class ConfigurationFileTest : public TDeviceTest {
protected:
    // The plain INI text inside a configuration file, as the program saved it.
    std::string SavedText(const fs::path& path)
    {
        TTextBlock block;
        // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function
        // returning a value; a failed read marks the test failed and it goes on.
        EXPECT_TRUE(ReadEncryptedFile(path, block));
        return std::string(block.Text());
    }
    // The INI text of the configuration without the check section, as a
    // program that adds none writes it; edited, it is still a valid file.
    std::string PlainText(const fs::path& path)
    {
        const std::string text = SavedText(path);
        // The check section comes before [CONFIGURAZIONE], so cutting from that header drops it;
        // if the header is not found, the whole text is returned.
        const std::size_t configuration = text.find("[CONFIGURAZIONE]");
        EXPECT_NE(configuration, std::string::npos);
        return configuration == std::string::npos ? text : text.substr(configuration);
    }

    // Writes `text` as the configuration file `path`.
    void WriteConfiguration(const fs::path& path, const std::string& text)
    {
        // The text goes through a scratch plain.ini in the test folder, since WriteEncryptedFile
        // takes a source path.
        const fs::path plain = dir / "plain.ini";
        // Binary mode keeps the "\r\n" line endings exactly as given.
        std::ofstream(plain, std::ios::binary) << text;
        ASSERT_TRUE(WriteEncryptedFile(plain, path));
    }

    // The text without the line of `key`.
    static std::string WithoutKey(const std::string& text, const std::string& key)
    {
        // Searching for "\n" + key + "=" matches the key only at a line start. In
        // "A=1\nKEY=2\nB=3", at is 3; the text up to at + 1 is kept and resumes after the next
        // newline, giving "A=1\nB=3". A "\r\n" ending goes with the line, and a key on the first
        // line is not found.
        const std::size_t at = text.find("\n" + key + "=");
        EXPECT_NE(at, std::string::npos) << key;
        if (at == std::string::npos)
            return text;
        return text.substr(0, at + 1) + text.substr(text.find('\n', at + 1) + 1);
    }

    // Every number row's held value (its own bits) and user value.
    std::map<std::string, std::pair<int, double>> Numbers()
    {
        // Keyed by row name, so two snapshots are equal only if every number row holds the same
        // masked raw bits and the same user value; components that are not TQorNumber are skipped.
        std::map<std::string, std::pair<int, double>> values;
        for (int i = 0; i < table->ComponentCount(); ++i)
            if (auto* row = dynamic_cast<TQorNumber*>(table->Components(i)))
                values[row->Name()] = {row->Value() & row->DataMask(), row->GetDouble()};
        return values;
    }

    std::vector<int> EcuBytes()
    {
        std::vector<int> bytes;
        // Snapshot of ECU addresses 160 to 226 inclusive, 67 bytes, compared as a whole before and
        // after a save or load.
        for (int address = 160; address <= 226; ++address)
            bytes.push_back(EcuByte(address));
        return bytes;
    }

    // A configuration unlike the factory's in every row.
    void SetEveryRow()
    {
        const std::pair<const char*, double> values[] = {
            {"TIPO_ACCENSIONE", 3},        {"TIPO_SEGNALE_GIRI", 1},
            {"TIPO_CAMBIO", 1},            {"TEMPO_SOVRAPPOSIZIONE", 0.6},
            {"TIPO_TPS", 1},               {"TIPO_SONDA_LAMBDA", 2},
            {"TIPO_EMULAZIONE", 2},        {"RITARDO_LETTURA_SONDA", 20},
            {"MASSIMA_APERTURA_ATTUATORE", 200}, {"MINIMA_APERTURA_ATTUATORE", 40},
            {"FLAG_GONFIGURAZIONE", 0x2D}, {"POSIZIONE_IN_AFFONDATA", 120},
            {"TPS_PER_AFFONDATA", 3.5},    {"POSIZIONE_IN_CUTOFF", 90},
            {"POSIZIONE_DEFAULT", 110},    {"FLAG_CONFIGURAZIONE_2", 8},
            {"ISTERESI_MINIMO_TPS", 0.2},  {"TEMPERATURA_PER_CAMBIO", 30},
            {"TIPO_COMMUTATORE", 1},       {"RIPROGRAMMAZIONE", 5},
            {"GiriPerCambio", 2500},       {"GiriSbananata", 3000},
            {"GiriCutOff", 1800},          {"GiriFuoriGiri", 6000},
            {"TipoSensore", 2},
        };
        // An ASSERT here returns from SetEveryRow alone; the calling test carries on after a
        // failed row.
        for (const auto& [name, value] : values)
            ASSERT_TRUE(Number(name).SetData(value)) << name;
    }

    // Every test saves to and loads from this file in the fixture's folder.
    fs::path target = dir / "vehicle.omx";
};

TEST_F(ConfigurationFileTest, SavedFileLoadsBackEveryParameterIntoTheEcu)
{
    ASSERT_TRUE(CreateConnected());
    SetEveryRow();
    const auto numbers = Numbers();
    const auto ecu = EcuBytes();
    ASSERT_TRUE(table->SaveConfiguration(target));

    // Each row except CHECKUP is reset to its default, and the two asserts below show this changed
    // both the rows and the ECU, so the load has something to restore.
    for (int i = 0; i < table->ComponentCount(); ++i)
        if (auto* row = dynamic_cast<TQorNumber*>(table->Components(i)); row && row->Name() != "CHECKUP")
            row->ResetDefault(true);
    ASSERT_NE(EcuBytes(), ecu);
    ASSERT_NE(Numbers(), numbers);

    ASSERT_TRUE(table->LoadConfiguration(target));
    EXPECT_EQ(Numbers(), numbers);
    EXPECT_EQ(EcuBytes(), ecu);
    EXPECT_TRUE(ui.messages.empty());
    // The save and the load leave no temporary file behind in the tmp folder.
    EXPECT_EQ(FolderEntries(dir / "tmp"), std::vector<std::string>{});
}

TEST_F(ConfigurationFileTest, SaveAndLoadShowTheirProgress)
{
    ASSERT_TRUE(CreateConnected());
    ui.progressWindows.clear();
    ui.busyCursor.clear();
    ASSERT_TRUE(table->SaveConfiguration(target));
    ASSERT_TRUE(table->LoadConfiguration(target));

    // Each pass has 38 steps reporting i * 100 / 38 with integer division: step 19 gives 50 and
    // step 37 gives 97. The save's percents are 0 followed by one pass, and the load's are 0
    // followed by two passes.
    std::vector<int> pass;
    for (int i = 0; i < 38; ++i)
        pass.push_back(i * 100 / 38);
    ASSERT_EQ(ui.progressWindows.size(), 2u);
    const TShownProgress& saving = ui.progressWindows[0];
    EXPECT_EQ(saving.caption, "Saving configuration");
    EXPECT_EQ(saving.label, "Saving configuration. Please wait ...");
    EXPECT_EQ(saving.animation, 1000);
    std::vector<int> expected{0};
    expected.insert(expected.end(), pass.begin(), pass.end());
    EXPECT_EQ(saving.percents, expected);
    EXPECT_TRUE(saving.destroyed);

    const TShownProgress& loading = ui.progressWindows[1];
    EXPECT_EQ(loading.caption, "Loading configuration");
    EXPECT_EQ(loading.label, "Loading configuration. Please wait ...");
    expected.insert(expected.end(), pass.begin(), pass.end());
    EXPECT_EQ(loading.percents, expected);
    EXPECT_TRUE(loading.destroyed);
    // The busy cursor is turned on and off once for the save and once for the load, in that order.
    EXPECT_EQ(ui.busyCursor, (std::vector<bool>{true, false, true, false}));
}

TEST_F(ConfigurationFileTest, FileHoldsOneKeyPerParameterAndNoLiveValue)
{
    ASSERT_TRUE(CreateConnected());
    ASSERT_TRUE(table->SaveConfiguration(target));
    TTextBlock block;
    ASSERT_TRUE(ReadEncryptedFile(target, block));
    TMemIniData ini(block);
    std::vector<std::string> sections, settings, commands;
    ini.ReadSections(sections);
    ini.ReadSection("CONFIGURAZIONE", settings);
    ini.ReadSection("COMANDI", commands);
    // Sections come in the order VERIFICA, CONFIGURAZIONE, COMANDI. Keys are the rows' file names,
    // which differ from the row names (TEMPO_SOVRAPPOSIZIONE is saved as "TEMPO DI
    // SOVRAPPOSIZIONE"), and RIPROGRAMMAZIONE is the only command.
    EXPECT_EQ(sections, (std::vector<std::string>{"VERIFICA", "CONFIGURAZIONE", "COMANDI"}));
    EXPECT_EQ(settings, (std::vector<std::string>{
                            "TIPO ACCENSIONE", "TIPO SEGNALE GIRI", "TIPO CAMBIO", "TEMPO DI SOVRAPPOSIZIONE",
                            "TIPO DI TPS", "TIPO SONDA LAMBDA", "TIPO DI EMULAZIONE", "RITARDO LETTURA SONDA",
                            "MASSIMA APERTURA ATTUATORE", "MINIMA APERTURA ATTUATORE", "FLAG DI CONFIGURAZIONE",
                            "POSIZIONE IN AFFONDATA", "TPS PER AFFONDATA", "POSIZIONE IN CUTOFF",
                            "POSIZIONE DEFAULT FISSO", "FLAG CONFIGURAZIONE 2", "ISTERESI MINIMO TPS", "CHECKUP",
                            "TEMPERATURA PER CAMBIO", "TIPO COMMUTATORE", "RIFERIMENTO GIRI CAMBIO",
                            "GIRI_SBANANATA", "GIRI CUTOFF", "GIRI FUORI GIRI", "TIPO DI SENSORE"}));
    EXPECT_EQ(commands, std::vector<std::string>{"RIPROGRAMMAZIONE"});
    // User values: seconds, list indices, RPM.
    EXPECT_EQ(ini.ReadString("CONFIGURAZIONE", "TEMPO DI SOVRAPPOSIZIONE", ""), "0.4");
    EXPECT_EQ(ini.ReadString("CONFIGURAZIONE", "TIPO DI EMULAZIONE", ""), "1");
    EXPECT_EQ(ini.ReadString("CONFIGURAZIONE", "GIRI CUTOFF", ""), "1500");
}

TEST_F(ConfigurationFileTest, MissingCutOffKeyLeavesTheEcusSpeedAcrossTheFilesIgnitionType)
{
    ASSERT_TRUE(CreateConnected());
    ASSERT_TRUE(Number("TIPO_ACCENSIONE").SetData(3));
    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.6));
    ASSERT_TRUE(Number("GiriPerCambio").SetData(2500));
    ASSERT_TRUE(Number("GiriFuoriGiri").SetData(6000));
    // Read back instead of taken as 6000, since a held speed can differ from the one written, as
    // 3000 becomes 2900 in ChangesAreWhatALoadLeavesInTheEcu.
    const double overSpeed = Number("GiriFuoriGiri").GetDouble();
    ASSERT_TRUE(table->SaveConfiguration(target));
    WriteConfiguration(target, WithoutKey(PlainText(target), "GIRI CUTOFF"));
    // The car: four cylinders, and a cut-off speed the file does not hold.
    ASSERT_TRUE(Number("TIPO_ACCENSIONE").SetData(0));
    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.2));
    ASSERT_TRUE(Number("GiriCutOff").SetData(2500));
    ui.messages.clear();

    // A partial load still returns true. Its single warning lists only the rows whose value
    // changed, since GiriPerCambio and GiriFuoriGiri already matched the file, and the rows absent
    // from the file.
    EXPECT_TRUE(table->LoadConfiguration(target));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The load of \"" + target.string()
                                       + "\" set only part of the configuration.\n"
                                         "Changed: TIPO_ACCENSIONE, TEMPO_SOVRAPPOSIZIONE.\n"
                                         "Not in the file, left as they were: GiriCutOff.");
    EXPECT_EQ(ui.messages[0].icon, TMessageIcon::Warning);
    EXPECT_TRUE(table->LastLoad().partial);
    EXPECT_EQ(Number("TIPO_ACCENSIONE").GetInt(), 3);
    EXPECT_EQ(Number("GiriCutOff").GetDouble(), 2500);
    EXPECT_EQ(Number("GiriFuoriGiri").GetDouble(), overSpeed);
    EXPECT_EQ(Number("GiriPerCambio").GetDouble(), 2500);
    EXPECT_DOUBLE_EQ(Number("TEMPO_SOVRAPPOSIZIONE").GetDouble(), 0.6);
    // In the ECU: 2500 RPM as eight cylinders count it.
    table->DisconnectEcu(false);
    ASSERT_TRUE(table->ConnectEcu(TSerialDataModule::UsbPort, 0));
    EXPECT_EQ(Number("GiriCutOff").GetDouble(), 2500);
    EXPECT_EQ(Number("TIPO_ACCENSIONE").GetInt(), 3);
}

TEST_F(ConfigurationFileTest, MissingIgnitionKeyLeavesTheEcusTypeAndReadsTheRest)
{
    ASSERT_TRUE(CreateConnected());
    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.6));
    ASSERT_TRUE(Number("TIPO_CAMBIO").SetData(1));
    ASSERT_TRUE(Number("GiriCutOff").SetData(1800));
    ASSERT_TRUE(table->SaveConfiguration(target));
    // Without the ignition key, the ECU's type 3 stays and is named as absent, while overlap,
    // gearbox and cut-off are still loaded from the file.
    WriteConfiguration(target, WithoutKey(PlainText(target), "TIPO ACCENSIONE"));
    ASSERT_TRUE(Number("TIPO_ACCENSIONE").SetData(3));
    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.2));
    ui.messages.clear();

    EXPECT_TRUE(table->LoadConfiguration(target));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("Not in the file, left as they were: TIPO_ACCENSIONE."), std::string::npos)
        << ui.messages[0].text;
    EXPECT_EQ(Number("TIPO_ACCENSIONE").GetInt(), 3);
    EXPECT_DOUBLE_EQ(Number("TEMPO_SOVRAPPOSIZIONE").GetDouble(), 0.6);
    EXPECT_EQ(Number("TIPO_CAMBIO").GetInt(), 1);
    EXPECT_EQ(Number("GiriCutOff").GetDouble(), 1800);
}

TEST_F(ConfigurationFileTest, AfterALoadTheLimitsHoldAgain)
{
    ASSERT_TRUE(CreateConnected());
    ASSERT_TRUE(table->SaveConfiguration(target));
    // Setting 1 second gives the byte at 216 recorded as oneSecond. After the load, SetData(7) is
    // expected to succeed yet clamp back to that byte and 1, so the limit holds again once the
    // load is done.
    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(1));
    const int oneSecond = EcuByte(216);
    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.4));
    ASSERT_NE(EcuByte(216), oneSecond);

    ASSERT_TRUE(table->LoadConfiguration(target));
    EXPECT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(7));
    EXPECT_EQ(EcuByte(216), oneSecond);
    EXPECT_DOUBLE_EQ(Number("TEMPO_SOVRAPPOSIZIONE").GetDouble(), 1);
}

TEST_F(ConfigurationFileTest, WriteTheEcuRefusesIsNamedAndSkipsTheRestOfItsGroup)
{
    ASSERT_TRUE(CreateConnected());
    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.6));
    ASSERT_TRUE(Number("TIPO_TPS").SetInt(2));
    ASSERT_TRUE(Number("GiriCutOff").SetData(1800));
    ASSERT_TRUE(table->SaveConfiguration(target));
    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.2));
    ASSERT_TRUE(Number("TIPO_TPS").SetInt(0));
    ASSERT_TRUE(Number("GiriCutOff").SetData(1500));
    // The link is dropped before the fault is set and opened after it, as every test here sets
    // faults before the link opens.
    table->DisconnectEcu(false);
    SetEnv("SERQOR_SIM_FAULTS", "write@216");
    ASSERT_TRUE(table->ConnectEcu(TSerialDataModule::UsbPort, 0));

    // A failed write to 216 makes TEMPO_SOVRAPPOSIZIONE fail during the load. The load returns
    // false and shows the link error naming it, then the partial-load summary. TIPO_TPS, in the
    // same group, is not written, while GiriCutOff is.
    EXPECT_FALSE(table->LoadConfiguration(target));
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "It's impossible to write TEMPO_SOVRAPPOSIZIONE to the ECU (link error 5)");
    EXPECT_EQ(ui.messages[0].caption, "Error");
    // Then what the load did change.
    EXPECT_EQ(ui.messages[1].text, "The load of \"" + target.string()
                                       + "\" set only part of the configuration.\nChanged: GiriCutOff.\n"
                                         "Not in the file, left as they were: none.");
    // The ECU keeps its value; the group's rest keeps what the ECU held.
    EXPECT_EQ(EcuByte(216), 51);
    EXPECT_DOUBLE_EQ(Number("TEMPO_SOVRAPPOSIZIONE").GetDouble(), 0.2);
    EXPECT_EQ(Number("TIPO_TPS").GetInt(), 0);
    EXPECT_EQ(EcuByte(164) & 0xE0, 0);
    // The engine speeds are still read.
    EXPECT_EQ(EcuByte(204), 65);
}

TEST_F(ConfigurationFileTest, EcuWithCodesOutsideItsTablesLoadsBackUnchanged)
{
    ASSERT_TRUE(CreateConnected());
    // A blank EEPROM's switch type, sensor type 3, emulation bits 0x60.
    ASSERT_TRUE(SetEcuByte(226, 0xFF));
    // Only the low three bits of 164 are replaced, and 163 gets bits 0x60 added, so the rest of
    // each byte stays as the ECU held it.
    ASSERT_TRUE(SetEcuByte(164, (EcuByte(164) & ~0x07) | 3));
    ASSERT_TRUE(SetEcuByte(163, EcuByte(163) | 0x60));
    // Rereads the rows from the bytes just set behind their back, so the save sees them.
    ASSERT_TRUE(table->ReadAllFromEcu());
    ASSERT_TRUE(table->SaveConfiguration(target));
    EXPECT_TRUE(ui.messages.empty());
    // The code without a value in its table is saved as this figure, and the save shows no
    // message.
    EXPECT_NE(PlainText(target).find("TIPO COMMUTATORE=-10000001"), std::string::npos);
    const auto ecu = EcuBytes();

    // A value the file does hold comes back; the codes without a value stay as the ECU holds them.
    ASSERT_TRUE(SetEcuByte(216, 50));
    // 216 is restored from the file, while 226, whose file entry has no value, keeps the 132 just
    // set; with 226 back at 0xFF, the load leaves every byte of the range as saved.
    ASSERT_TRUE(SetEcuByte(226, 132));
    EXPECT_TRUE(table->LoadConfiguration(target));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(EcuByte(216), 101);
    EXPECT_EQ(EcuByte(226), 132);
    EXPECT_EQ(Number("TIPO_COMMUTATORE").GetInt(), 1);

    ASSERT_TRUE(SetEcuByte(226, 0xFF));
    EXPECT_TRUE(table->LoadConfiguration(target));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(EcuBytes(), ecu);
    EXPECT_EQ(Number("TIPO_COMMUTATORE").Value(), 0xFF);
    EXPECT_EQ(Number("TipoSensore").Value() & 0x07, 3);
}

TEST_F(ConfigurationFileTest, LoadNeverSendsTheEraseCommand)
{
    ASSERT_TRUE(CreateConnected());
    ASSERT_TRUE(table->SaveConfiguration(target));
    std::string text = PlainText(target);
    const std::size_t at = text.find("CHECKUP=0");
    ASSERT_NE(at, std::string::npos);
    // 9 is the length of "CHECKUP=0".
    text.replace(at, 9, "CHECKUP=8");
    WriteConfiguration(target, text);
    // Bytes that no row holds: an erase would restore the factory's.
    ASSERT_TRUE(SetEcuByte(100, 0x55));
    ASSERT_TRUE(SetEcuByte(216, 201));

    // Even with CHECKUP=8 in the file the command is not sent: byte 100, which no row holds, keeps
    // 0x55, byte 161 stays 0, 216 returns to the file's value and CHECKUP reads 0.
    EXPECT_TRUE(table->LoadConfiguration(target));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(EcuByte(100), 0x55);
    EXPECT_EQ(EcuByte(161), 0);
    EXPECT_EQ(EcuByte(216), 101);
    EXPECT_EQ(Number("CHECKUP").GetInt(), 0);
}

TEST_F(ConfigurationFileTest, EngineSpeedsAreLoadedUnderTheIgnitionTypeOfTheFile)
{
    ASSERT_TRUE(CreateConnected());
    ASSERT_TRUE(Number("TIPO_ACCENSIONE").SetInt(1));
    ASSERT_TRUE(Number("GiriCutOff").SetData(3600));
    ASSERT_EQ(EcuByte(204), 26);
    ASSERT_TRUE(table->SaveConfiguration(target));
    // The erase leaves the low three bits of byte 163 at 4, as the assert shows, so the speeds are
    // loaded while the ECU holds a different ignition type.
    ASSERT_TRUE(table->EraseEeprom());
    ASSERT_EQ(EcuByte(163) & 0x07, 4);

    // Every write the load makes, apart from those of the ignition rule.
    std::vector<TQorNumber*> written;
    // Writes made while the ignition rule runs are not recorded, so written holds only the writes
    // the load itself makes.
    bool inRule = false;
    for (int i = 0; i < table->ComponentCount(); ++i)
        if (auto* row = dynamic_cast<TQorNumber*>(table->Components(i)))
            row->BeforeSetData = [&, row](TComponent*) {
                if (!inRule)
                    written.push_back(row);
            };
    TQorNumber& ignition = Number("TIPO_ACCENSIONE");
    // The rule already installed as OnSetData is copied into the lambda and wrapped, so inRule is
    // true exactly while that rule runs.
    ignition.OnSetData = [&, rule = ignition.OnSetData](TComponent* sender) {
        inRule = true;
        rule(sender);
        inRule = false;
    };

    ASSERT_TRUE(table->LoadConfiguration(target));
    EXPECT_EQ(EcuByte(204), 26);
    EXPECT_EQ(Number("GiriCutOff").GetDouble(), 3600);
    // The load is expected to write the speeds last: from the first DataGroup 1 row to the end
    // there are only group 1 rows, four of them, after at least 20 other writes.
    const auto firstSpeed = std::find_if(written.begin(), written.end(),
                                         [](TQorNumber* row) { return row->DataGroup() == 1; });
    ASSERT_NE(firstSpeed, written.end());
    EXPECT_TRUE(std::all_of(firstSpeed, written.end(), [](TQorNumber* row) { return row->DataGroup() == 1; }));
    EXPECT_EQ(written.end() - firstSpeed, 4);
    EXPECT_GE(firstSpeed - written.begin(), 20);
}

TEST_F(ConfigurationFileTest, FileThatIsNotAContainerChangesNothing)
{
    ASSERT_TRUE(CreateConnected());
    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.6));
    std::ofstream(target) << "[CONFIGURAZIONE]\n";
    ui.progressWindows.clear();

    // A plain INI that is not inside the encrypted container is refused before any progress window
    // opens, with the read-or-write error, and the held 0.6 stays.
    EXPECT_FALSE(table->LoadConfiguration(target));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The configuration file could not be read or written.");
    EXPECT_EQ(ui.messages[0].caption, "Error");
    EXPECT_DOUBLE_EQ(Number("TEMPO_SOVRAPPOSIZIONE").GetDouble(), 0.6);
    EXPECT_TRUE(ui.progressWindows.empty());
}

TEST_F(ConfigurationFileTest, ParameterWithoutItsKeyIsNamedAfterTheSave)
{
    ASSERT_TRUE(CreateConnected());
    // An empty file section leaves CHECKUP with no key to be written under: the save returns false
    // and names it, yet the other keys are written.
    Number("CHECKUP").SetFileSection("");
    EXPECT_FALSE(table->SaveConfiguration(target));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "It was impossible to save the following data::\nCHECKUP\n");
    EXPECT_EQ(ui.messages[0].caption, "Error");
    // The other keys are written all the same.
    const std::string text = PlainText(target);
    EXPECT_NE(text.find("TIPO ACCENSIONE="), std::string::npos);
    EXPECT_EQ(text.find("CHECKUP="), std::string::npos);
}

// Two ways the destination cannot be replaced: a folder with content at its path, or a file
// without write permission.
enum class TBlocker { Folder, ReadOnlyFile };

class UnreplaceableDestination : public ConfigurationFileTest, public testing::WithParamInterface<TBlocker> {};

TEST_P(UnreplaceableDestination, IsRefusedAndLeftAsItWas)
{
    ASSERT_TRUE(CreateConnected());
    if (GetParam() == TBlocker::Folder) {
        fs::create_directory(target);
        std::ofstream(target / "inside") << "kept";
    } else {
        std::ofstream(target) << "the user's own file";
        // Read permission only, for owner, group and others.
        fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    ui.progressWindows.clear();

    // The refusal comes before any progress window, and neither the folder's content nor the file
    // is touched.
    EXPECT_FALSE(table->SaveConfiguration(target));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The existing file cannot be replaced.");
    EXPECT_EQ(ui.messages[0].caption, "Error");
    EXPECT_EQ(ui.messages[0].icon, TMessageIcon::Error);
    EXPECT_TRUE(ui.progressWindows.empty());
    if (GetParam() == TBlocker::Folder)
        EXPECT_EQ(ReadBytes(target / "inside"), "kept");
    else
        EXPECT_EQ(ReadBytes(target), "the user's own file");
    EXPECT_EQ(FolderEntries(dir / "tmp"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Blockers, UnreplaceableDestination,
                         testing::Values(TBlocker::Folder, TBlocker::ReadOnlyFile));

TEST_F(ConfigurationFileTest, FailedSaveKeepsTheOldFileAtEveryStep)
{
    ASSERT_TRUE(CreateConnected());
    ASSERT_TRUE(table->SaveConfiguration(target));
    const std::string old = ReadBytes(target);
    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.6));
    const std::vector<std::string> folder = FolderEntries(dir.Path());

    // FailFileWriteStep(step) makes that write step fail, and FailFileWriteStep(0) is called after
    // each save before the checks. step rises from 1 until a save succeeds, so after the loop it
    // is the first succeeding step, and the check that it is above 6 needs steps 1 to 6 to have
    // failed.
    unsigned step = 1;
    for (;; ++step) {
        // Ends the test after 99 failing steps instead of looping on.
        ASSERT_LT(step, 100u) << "a save that never stops writing";
        ui.messages.clear();
        FailFileWriteStep(step);
        const bool saved = table->SaveConfiguration(target);
        FailFileWriteStep(0);
        if (saved)
            break;
        // After each failed step the old bytes, one error message, an unchanged folder and an
        // empty tmp are expected.
        EXPECT_EQ(ReadBytes(target), old) << "step " << step;
        ASSERT_EQ(ui.messages.size(), 1u) << "step " << step;
        EXPECT_EQ(ui.messages[0].text, "The configuration file could not be read or written.");
        EXPECT_EQ(FolderEntries(dir.Path()), folder) << "step " << step;
        EXPECT_EQ(FolderEntries(dir / "tmp"), std::vector<std::string>{}) << "step " << step;
    }
    // Both the plain text and the container were written in several steps.
    EXPECT_GT(step, 6u);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_NE(PlainText(target).find("TEMPO DI SOVRAPPOSIZIONE=0.6"), std::string::npos);
}

TEST_F(ConfigurationFileTest, SavedWithoutTheEcuFromTheValuesHeld)
{
    // A link library that does not exist gives a table with no ECU; the save and load then work
    // from the values the rows hold.
    ASSERT_TRUE(CreateTable("NoSuchLink.dll"));
    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.6));
    ASSERT_TRUE(table->SaveConfiguration(target));
    Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.2);
    ASSERT_TRUE(table->LoadConfiguration(target));
    EXPECT_DOUBLE_EQ(Number("TEMPO_SOVRAPPOSIZIONE").GetDouble(), 0.6);
}

// Damage a saved file meets on its way to the workshop.
struct TDamage {
    // Shown as the case name in gtest output, through CaseName.
    const char* name;
    std::function<void(const fs::path& file, const std::string& plain)> apply;
};

class DamagedFile : public ConfigurationFileTest, public testing::WithParamInterface<TDamage> {};

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // Only the first occurrence is replaced; if from is missing, the test fails and the text comes
    // back unchanged.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST_P(DamagedFile, IsRefusedAndNothingReachesTheEcu)
{
    ASSERT_TRUE(CreateConnected());
    // Each damage is applied to a file saved with 0.6 while the row holds 0.2. The load is
    // expected to refuse it whole, leaving the ECU bytes and the row as they were, and
    // ConfigurationChanges also refuses it with a reason naming the file.
    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.6));
    ASSERT_TRUE(table->SaveConfiguration(target));
    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.2));
    GetParam().apply(target, SavedText(target));
    const auto ecu = EcuBytes();
    ui.messages.clear();

    EXPECT_FALSE(table->LoadConfiguration(target));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The configuration file is damaged or cut short: nothing of it was loaded.\n\""
                                       + target.string() + "\"");
    EXPECT_EQ(ui.messages[0].icon, TMessageIcon::Error);
    EXPECT_EQ(EcuBytes(), ecu);
    EXPECT_DOUBLE_EQ(Number("TEMPO_SOVRAPPOSIZIONE").GetDouble(), 0.2);
    std::vector<TConfigurationChange> changes;
    std::string why;
    EXPECT_FALSE(ConfigurationChanges(*table, target, changes, why));
    EXPECT_NE(why.find(target.string()), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedFile,
    testing::Values(
        TDamage{"OneValueChanged",
                [](const fs::path& file, const std::string& plain) {
                    // Encrypted again after one value is changed, so the container is valid and
                    // only its content differs from what was saved.
                    const fs::path text = file.parent_path() / "changed.ini";
                    std::ofstream(text, std::ios::binary)
                        << Replaced(plain, "TIPO ACCENSIONE=4", "TIPO ACCENSIONE=5");
                    ASSERT_TRUE(WriteEncryptedFile(text, file));
                }},
        // Longer than the container's prefix, shorter than the text its check announces.
        TDamage{"CutShort",
                [](const fs::path& file, const std::string&) {
                    fs::resize_file(file, ContainerPrefixSize + 120);
                }},
        TDamage{"LineAdded",
                [](const fs::path& file, const std::string& plain) {
                    const fs::path text = file.parent_path() / "longer.ini";
                    // One line is added after the saved text, again inside a valid container.
                    std::ofstream(text, std::ios::binary) << plain << "GIRI CUTOFF=6000\r\n";
                    ASSERT_TRUE(WriteEncryptedFile(text, file));
                }},
        TDamage{"CheckSectionDamaged",
                [](const fs::path& file, const std::string& plain) {
                    const fs::path text = file.parent_path() / "check.ini";
                    // Misspells the check's key, so the check section no longer reads as it was
                    // written.
                    std::ofstream(text, std::ios::binary) << Replaced(plain, "LUNGHEZZA=", "LUNGHEZA=");
                    ASSERT_TRUE(WriteEncryptedFile(text, file));
                }}),
    CaseName());

// Other programs read the section of the check as one they do not know, and
// their files, which have none, load as before.
TEST_F(ConfigurationFileTest, CheckSectionLeavesTheFileReadableAndIsNotRequired)
{
    ASSERT_TRUE(CreateConnected());
    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.6));
    ASSERT_TRUE(table->SaveConfiguration(target));
    const std::string plain = SavedText(target);
    // rfind from position 0 tests that the text starts with the check section's header and first
    // key.
    ASSERT_EQ(plain.rfind("[VERIFICA]\r\nLUNGHEZZA=", 0), 0u) << plain;
    TTextBlock block = TTextBlock::WithText(plain, false);
    TMemIniData ini(block);
    // A plain INI reader finds the value in the text even with the check section first.
    EXPECT_EQ(ini.ReadString("CONFIGURAZIONE", "TEMPO DI SOVRAPPOSIZIONE", ""), "0.6");

    // Cut at [CONFIGURAZIONE], the file has no check section and is expected to load with no
    // message.
    const std::string withoutCheck = plain.substr(plain.find("[CONFIGURAZIONE]"));
    WriteConfiguration(target, withoutCheck);
    ASSERT_TRUE(Number("TEMPO_SOVRAPPOSIZIONE").SetData(0.2));
    EXPECT_TRUE(table->LoadConfiguration(target));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_DOUBLE_EQ(Number("TEMPO_SOVRAPPOSIZIONE").GetDouble(), 0.6);
}

// A file is compared with the ECU as a load would leave the ECU: eight
// cylinders hold 3000 RPM as 2900, so a file of 3000 is no difference once
// loaded, and the file's own value is kept beside the ECU's before.
TEST_F(ConfigurationFileTest, ChangesAreWhatALoadLeavesInTheEcu)
{
    ASSERT_TRUE(CreateConnected());
    ASSERT_TRUE(Number("TIPO_ACCENSIONE").SetData(3));
    ASSERT_TRUE(Number("GiriSbananata").SetData(2000));
    std::string failed;
    // Builds the text a save would write, without writing a file; failed is filled by the call and
    // is not checked here.
    std::string plain = TConfigurationFile(*table).PlainText(failed);
    const std::size_t at = plain.find("GIRI_SBANANATA=");
    ASSERT_NE(at, std::string::npos);
    // Replaces the value up to the line's '\r', keeping the line's CRLF ending.
    plain.replace(at, plain.find('\r', at) - at, "GIRI_SBANANATA=3000");
    const auto ecu = EcuBytes();

    std::vector<TConfigurationChange> changes;
    ConfigurationTextChanges(*table, plain, changes);
    EXPECT_EQ(EcuBytes(), ecu) << "the comparison wrote to the ECU";
    // The single change holds 2000 as current, 2900 as loaded and 3000 as the file's own figure,
    // and comparing is expected not to write the ECU.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].name, "GiriSbananata");
    EXPECT_EQ(changes[0].current.number, 2000);
    EXPECT_EQ(changes[0].loaded.number, 2900);
    EXPECT_EQ(changes[0].file.number, 3000);

    // After the text is actually loaded, a second comparison finds no change, since the ECU then
    // holds what a load leaves.
    ASSERT_TRUE(TConfigurationFile(*table).LoadText(plain, "eight cylinders"));
    ConfigurationTextChanges(*table, plain, changes);
    EXPECT_TRUE(changes.empty()) << changes[0].name;
}

// Writing the throttle sensor's type alone converts the full-throttle
// threshold anew: the list of what the write changes holds both, as the write
// then leaves them.
TEST_F(ConfigurationFileTest, ChangesOfTickedRowsIncludeTheRulesEffects)
{
    ASSERT_TRUE(CreateConnected());
    // The threshold starts at 2.8, and it is set again after each change of sensor type, so the
    // saved text holds type 1 with 2.8 and the ECU type 0 with 2.8.
    ASSERT_DOUBLE_EQ(Number("TPS_PER_AFFONDATA").GetDouble(), 2.8);
    ASSERT_TRUE(Number("TIPO_TPS").SetData(1));
    ASSERT_TRUE(Number("TPS_PER_AFFONDATA").SetData(2.8));
    std::string failed;
    const std::string reversed = TConfigurationFile(*table).PlainText(failed);
    ASSERT_TRUE(Number("TIPO_TPS").SetData(0));
    ASSERT_TRUE(Number("TPS_PER_AFFONDATA").SetData(2.8));
    const auto ecu = EcuBytes();

    const std::set<std::string> ticked{"TIPO_TPS"};
    std::vector<TConfigurationChange> changes;
    // With only TIPO_TPS ticked, the list still has two entries: the threshold the rule converts
    // comes second, with no file value since it is not among the ticked rows.
    ConfigurationTextChanges(*table, reversed, changes, &ticked);
    EXPECT_EQ(EcuBytes(), ecu) << "the comparison wrote to the ECU";
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].name, "TIPO_TPS");
    EXPECT_EQ(changes[0].loaded.number, 1);
    EXPECT_EQ(changes[1].name, "TPS_PER_AFFONDATA");
    EXPECT_DOUBLE_EQ(*changes[1].current.number, 2.8);
    EXPECT_TRUE(changes[1].file.Missing()) << "not a value of the file that is written";

    // LoadRows writes only the ticked rows; the threshold then holds the loaded value the
    // comparison predicted, about 2.2.
    ASSERT_TRUE(TConfigurationFile(*table).LoadRows(reversed, ticked, "reversed"));
    EXPECT_DOUBLE_EQ(Number("TPS_PER_AFFONDATA").GetDouble(), *changes[1].loaded.number);
    EXPECT_NEAR(*changes[1].loaded.number, 2.2, 1e-9);
}

} // namespace
