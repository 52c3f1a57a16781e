// The values a person may set: list items in the user's language, command
// rows, bit sets and clamped numbers; and the built-in English texts when
// the language library gives none.
#include "device/BuiltInTexts.h"
#include "device/DeviceVocabulary.h"
#include "i18n/TTranslator.h"
#include "tests/device/DeviceFixture.h"

namespace {

// One case: name labels it, row is the parameter's name, value is what is offered, and refused
// tells whether RefusalOf should object.
struct TRefusalCase {
    const char* name;
    const char* row;
    double value;
    bool refused;
};

class ValueRefusal : public TDeviceTest, public testing::WithParamInterface<TRefusalCase> {};

TEST_P(ValueRefusal, FollowsTheRowsVocabulary)
{
    ASSERT_TRUE(CreateTable());
    // RefusalOf gives an empty string for a value it takes and a reason otherwise, so its
    // emptiness is compared with the expected outcome.
    EXPECT_EQ(!table->RefusalOf(Number(GetParam().row), GetParam().value).empty(), GetParam().refused);
}

// Item rows take only whole numbers among their items: 6 passes, while 7, 9 and 2.5 do not.
// Command rows refuse any value, even 0. Bit-set rows take only their bits and at most a byte. A
// number above its limit is taken, because it is clamped rather than refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueRefusal,
    testing::Values(TRefusalCase{"LastIgnitionItem", "TIPO_ACCENSIONE", 6, false},
                    TRefusalCase{"IgnitionPastItsItems", "TIPO_ACCENSIONE", 7, true},
                    TRefusalCase{"IgnitionNine", "TIPO_ACCENSIONE", 9, true},
                    TRefusalCase{"ItemBetweenTwo", "TIPO_ACCENSIONE", 2.5, true},
                    TRefusalCase{"NegativeItem", "TIPO_EMULAZIONE", -1, true},
                    TRefusalCase{"SensorReserveOnly", "TipoSensore", 3, false},
                    TRefusalCase{"SwitchWithIndicator", "TIPO_COMMUTATORE", 1, false},
                    TRefusalCase{"EraseCommand", "CHECKUP", 8, true},
                    TRefusalCase{"EraseRowAtZero", "CHECKUP", 0, true},
                    TRefusalCase{"Reprogramming", "RIPROGRAMMAZIONE", 240, true},
                    TRefusalCase{"EconomyBit", "FLAG_CONFIGURAZIONE_2", 8, false},
                    TRefusalCase{"BitOutsideTheEconomyBit", "FLAG_CONFIGURAZIONE_2", 3, true},
                    TRefusalCase{"OptionFlags", "FLAG_GONFIGURAZIONE", 0x2D, false},
                    TRefusalCase{"OptionFlagsPastAByte", "FLAG_GONFIGURAZIONE", 256, true},
                    TRefusalCase{"NumberAboveItsLimitIsClampedNotRefused", "TEMPO_SOVRAPPOSIZIONE", 7, false}),
    CaseName{});

TEST_F(TDeviceTest, RefusedItemListsTheItemsInTheUsersLanguage)
{
    ASSERT_TRUE(CreateTable());
    // The refusal lists each item's number and label, one per line.
    EXPECT_EQ(table->RefusalOf(Number("TIPO_EMULAZIONE"), 3),
              "TIPO_EMULAZIONE takes the number of one of its items:\n  0  Ground\n  1  Square Wave\n  2  Open Circuit");
    // After the switch to Italian the item labels follow the language, and a plain number has no
    // items. The command refusal checked next is still the English sentence.
    table->Translator().SetLanguage(Italian);
    EXPECT_EQ(table->Items("TIPO_EMULAZIONE"), (std::vector<std::string>{"Massa", "Onda Quadra", "Circuito Aperto"}));
    EXPECT_TRUE(table->Items("TEMPO_SOVRAPPOSIZIONE").empty());
    EXPECT_EQ(table->RefusalOf(Number("CHECKUP"), 8), "CHECKUP is a command to the ECU, not a setting");
}

TEST_F(TDeviceTest, ClampedNumberIsNotedWithItsLimits)
{
    ASSERT_TRUE(CreateTable());
    // The note names the limits and the value written. 7 is above 1, so 1 is written; 10 is below
    // 20, so 20 is written. Values inside the limits, the limit 1 itself and an item row all give
    // an empty note.
    EXPECT_EQ(ClampNote(Number("TEMPO_SOVRAPPOSIZIONE"), 7), "TEMPO_SOVRAPPOSIZIONE takes 0 to 1 s: 1 is written instead of 7");
    EXPECT_EQ(ClampNote(Number("POSIZIONE_DEFAULT"), 10), "POSIZIONE_DEFAULT takes 20 to 240: 20 is written instead of 10");
    EXPECT_EQ(ClampNote(Number("TEMPO_SOVRAPPOSIZIONE"), 0.6), "");
    EXPECT_EQ(ClampNote(Number("TEMPO_SOVRAPPOSIZIONE"), 1), "");
    EXPECT_EQ(ClampNote(Number("TIPO_ACCENSIONE"), 300), "");
}

TEST_F(TDeviceTest, WithoutTheLanguageLibraryTheTextsAreEnglish)
{
    std::string error;
    // Created with no arguments, the table loads no language library and gives its built-in
    // English texts.
    table = TSerialDataModule::Create({}, error);
    ASSERT_NE(table, nullptr) << error;
    ASSERT_FALSE(table->Translator().LanguagesLoaded());
    EXPECT_EQ(table->Text(97), "The configuration file could not be read or written.");
    EXPECT_EQ(table->Text(16), "Unable to connect to the ECU.");
    EXPECT_EQ(table->Items("TIPO_CAMBIO"), (std::vector<std::string>{"Deceleration", "Acceleration"}));
    EXPECT_EQ(table->Text(100), "Live chart");
    // A number no text has (400 on is the map editor's).
    EXPECT_EQ(table->Text(499), "");
}

TEST_F(TDeviceTest, TheProgramsBuiltInTextsAreItsItalianDesignTexts)
{
    // The language is switched before the table is created. Switching back later changes the same
    // table's text, so texts are looked up when called. English is restored for the tests that
    // follow.
    SetBuiltInLanguage(TBuiltInLanguage::Italian);
    std::string error;
    table = TSerialDataModule::Create({}, error);
    ASSERT_NE(table, nullptr) << error;
    EXPECT_EQ(table->Text(3), "Configurazione vettura");
    EXPECT_EQ(table->Items("TIPO_CAMBIO"), (std::vector<std::string>{"Decelerazione", "Accelerazione"}));
    SetBuiltInLanguage(TBuiltInLanguage::English);
    EXPECT_EQ(table->Text(3), "Vehicle configuration");
}

TEST_F(TDeviceTest, EraseRestoresTheFactoryConfiguration)
{
    ASSERT_TRUE(CreateConnected());
    ASSERT_TRUE(SetEcuByte(207, 200));
    // Load puts the 200 into the table's memory first, so reading 240 afterwards shows the erase
    // refreshed the number.
    ASSERT_TRUE(Number("MASSIMA_APERTURA_ATTUATORE").Load());
    const std::uint32_t before = clock.TickCount();
    EXPECT_TRUE(table->EraseEeprom());
    // The erase lasts at least 1000 ticks on the fixture's clock.
    EXPECT_GE(clock.TickCount() - before, 1000u);
    EXPECT_EQ(EcuByte(207), 240);
    EXPECT_EQ(Number("MASSIMA_APERTURA_ATTUATORE").GetInt(), 240);
}

TEST_F(TDeviceTest, EraseThatTheEcuRefusesFails)
{
    // The fault is set before the connect, so the erase's write at 161 is refused. The erase fails
    // and byte 207 stays at 200.
    SetEnv("SERQOR_SIM_FAULTS", "write@161");
    ASSERT_TRUE(CreateConnected());
    ASSERT_TRUE(SetEcuByte(207, 200));
    EXPECT_FALSE(table->EraseEeprom());
    EXPECT_EQ(EcuByte(207), 200);
}

} // namespace
