/*
 * Tests TQorRegistryData, which keeps named integer and string settings as name=value lines and
 * loads and saves them under a key through TSettingsStore, whose files live below
 * $XDG_CONFIG_HOME. RegistryDataTest points that variable at a temporary folder and checks stored
 * values through a separate TSettingsStore. Loading fills missing values from events or leaves
 * zero and empty text, and destroying the object saves.
 */
#include "platform/TAtomicFileWriter.h"
#include "storage/TQorRegistryData.h"

#include "storage/TSettingsStore.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

const std::string Key = "software\\qor srl\\VQP418";
using Lines = std::vector<std::string>;

// Each test gets its own settings folder through $XDG_CONFIG_HOME.
class RegistryDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The earlier value is kept so TearDown can restore it, or unset the variable if there was
        // none.
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            oldConfig_ = old;
        setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    }
    void TearDown() override
    {
        if (oldConfig_)
            setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    // As the main window holds it.
    static std::unique_ptr<TQorRegistryData> LanguageSettings()
    {
        // Built with no owner; Language starts at 0.
        auto data = std::make_unique<TQorRegistryData>(nullptr);
        data->SetKeyName(Key);
        data->SetIntegerDataList({"Language=0"});
        return data;
    }

    std::optional<std::int32_t> StoredInteger(const std::string& name) const
    {
        TSettingsStore store(dir.Path());
        std::int32_t value = 0;
        // Opens the key without creating it, so a missing key yields nullopt rather than a new
        // file.
        if (!store.OpenKey(Key, false) || !store.ReadInteger(name, value))
            return std::nullopt;
        return value;
    }

    std::optional<std::string> StoredString(const std::string& name) const
    {
        TSettingsStore store(dir.Path());
        std::string value;
        if (!store.OpenKey(Key, false) || !store.ReadString(name, value))
            return std::nullopt;
        return value;
    }

    TTempDir dir;

private:
    std::optional<std::string> oldConfig_;
};

TEST_F(RegistryDataTest, FirstRunCreatesTheKeyKeepsTheDefaultAndSavesItOnDestruction)
{
    // LoadData returns false when a value is missing, yet it creates the key file. The default
    // stays in memory and is written only when the object is destroyed.
    auto data = LanguageSettings();
    EXPECT_FALSE(data->LoadData());
    EXPECT_TRUE(fs::exists(TSettingsStore(dir.Path()).KeyFile(Key)));
    EXPECT_EQ(data->IntegerDataList(), Lines{"Language=0"});
    EXPECT_EQ(StoredInteger("Language"), std::nullopt);

    data.reset();
    EXPECT_EQ(StoredInteger("Language"), 0);
    // Stored as an integer, so reading it as a string fails.
    EXPECT_EQ(StoredString("Language"), std::nullopt);
}

TEST_F(RegistryDataTest, ThePickedLanguageSurvivesTheNextStart)
{
    {
        auto data = LanguageSettings();
        data->LoadData();
        // No explicit save: destruction at the end of the block writes the choice.
        data->SetIntData("Language", 3);
    }
    auto next = LanguageSettings();
    EXPECT_TRUE(next->LoadData());
    EXPECT_EQ(next->GetIntData("Language"), 3);
}

TEST_F(RegistryDataTest, SavingReplacesTheFileOnceForAllTheSettings)
{
    auto data = LanguageSettings();
    data->SetStringDataList({"Port=COM1", "Mode=fast"});
    data->SetIntegerDataList({"Language=2", "Retries=4"});
    ASSERT_FALSE(data->LoadData());
    data->SetIntData("Language", 3);
    // Opening, writing, flushing and renaming are four steps: a fifth would
    // be a second replacement of the file.
    FailFileWriteStep(5);
    const bool saved = data->SaveData();
    FailFileWriteStep(0);
    EXPECT_TRUE(saved);
    EXPECT_EQ(StoredInteger("Language"), 3);
    // Retries stored as 0 and Mode as empty text show that the load, finding no stored values and
    // no events, left zero and empty text in place of 4 and fast.
    EXPECT_EQ(StoredInteger("Retries"), 0);
    EXPECT_EQ(StoredString("Mode"), "");
}

TEST_F(RegistryDataTest, MissingValuesComeFromTheEvents)
{
    auto data = LanguageSettings();
    data->SetStringDataList({"Port=COM1", "Mode=fast"});
    std::vector<std::string> asked;
    // Each event receives the data object as sender and the setting name, and sets the value
    // through its reference.
    data->OnMissingIntegerValue = [&](TComponent* sender, const std::string& name, int& value) {
        EXPECT_EQ(sender, data.get());
        asked.push_back(name);
        value = 2;
    };
    data->OnMissingStringValue = [&](TComponent*, const std::string& name, std::string& value) {
        asked.push_back(name);
        value = name == "Port" ? "USB" : "";
    };
    EXPECT_FALSE(data->LoadData());
    // Strings are asked for before integers.
    EXPECT_EQ(asked, (Lines{"Port", "Mode", "Language"}));
    EXPECT_EQ(data->GetIntData("Language"), 2);
    // An empty value keeps its line, so the setting after it is still loaded
    // and both are saved.
    EXPECT_EQ(data->StringDataList(), (Lines{"Port=USB", "Mode="}));
    EXPECT_TRUE(data->SaveData());
    EXPECT_EQ(StoredString("Mode"), "");
    EXPECT_EQ(StoredString("Port"), "USB");
}

TEST_F(RegistryDataTest, AValueOfTheWrongTypeCountsAsMissing)
{
    TSettingsStore store(dir.Path());
    ASSERT_TRUE(store.OpenKey(Key, true));
    // A string stored under an integer's name counts as missing, and destruction overwrites it
    // with the integer default.
    ASSERT_TRUE(store.WriteString("Language", "4"));
    auto data = LanguageSettings();
    EXPECT_FALSE(data->LoadData());
    EXPECT_EQ(data->GetIntData("Language"), 0);
    data.reset();
    EXPECT_EQ(StoredInteger("Language"), 0);
}

TEST_F(RegistryDataTest, ACorruptSettingsFileCountsAsMissingValuesAndIsRepairedBySaving)
{
    const fs::path file = TSettingsStore(dir.Path()).KeyFile(Key);
    // A malformed line followed by binary bytes makes values missing rather than failing the load,
    // and saving writes a readable file again.
    std::ofstream(file, std::ios::binary) << "\"Language\"=dword:zz\n\x00\xff\"Lang"s;
    auto data = LanguageSettings();
    EXPECT_FALSE(data->LoadData());
    EXPECT_EQ(data->GetIntData("Language"), 0);
    data->SetIntData("Language", 1);
    EXPECT_TRUE(data->SaveData());
    EXPECT_EQ(StoredInteger("Language"), 1);
}

TEST_F(RegistryDataTest, AnUnreadableSettingsFileNeverStopsTheProgram)
{
    // A folder occupies the key file's path, so loading and saving both fail while the value set
    // in memory survives.
    fs::create_directories(TSettingsStore(dir.Path()).KeyFile(Key));
    auto data = LanguageSettings();
    EXPECT_FALSE(data->LoadData());
    EXPECT_EQ(data->GetIntData("Language"), 0);
    data->SetIntData("Language", 4);
    EXPECT_FALSE(data->SaveData());
    EXPECT_EQ(data->GetIntData("Language"), 4);
}

TEST_F(RegistryDataTest, AnEmptyKeyNameNeitherLoadsNorSaves)
{
    // Without a key name nothing is read or written, and the folder stays empty.
    TQorRegistryData data(nullptr);
    data.SetIntegerDataList({"Language=2"});
    EXPECT_FALSE(data.LoadData());
    EXPECT_FALSE(data.SaveData());
    EXPECT_EQ(data.GetIntData("Language"), 2);
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(RegistryDataListTest, IntegerListSetterTrimsDropsAndZeroesAsTheStringListRuleSays)
{
    TQorRegistryData data(nullptr);
    Lines source{"  Language = 5  ", "no equals sign", "Port=COM1"};
    // Setters trim each line at both ends but keep blanks around '=', drop lines without '=', and
    // in the integer list replace a non-integer value by 0, so Port=COM1 becomes Port=0.
    data.SetIntegerDataList(source);
    EXPECT_EQ(data.IntegerDataList(), (Lines{"Language = 5", "Port=0"}));
    EXPECT_EQ(data.GetCount(TQorRegistryData::IntegerKind), 2);

    data.SetStringDataList(source);
    EXPECT_EQ(data.StringDataList(), (Lines{"Language = 5", "Port=COM1"}));
    EXPECT_EQ(data.GetCount(TQorRegistryData::StringKind), 2);
    // A kind that is neither list, 3 here, counts zero, and SetDataList ignores it.
    EXPECT_EQ(data.GetCount(3), 0);

    data.SetDataList(3, {"A=1"});
    EXPECT_EQ(data.StringDataList().size(), 2u);
    EXPECT_EQ(data.IntegerDataList().size(), 2u);
}

struct IntLineCase {
    const char* value;
    const char* kept;
    int expected;
};

void PrintTo(const IntLineCase& c, std::ostream* os)
{
    *os << '"' << c.value << '"';
}

class IntegerValueTest : public testing::TestWithParam<IntLineCase> {};

TEST_P(IntegerValueTest, OnlyDecimalIntegersSurviveTheIntegerList)
{
    TQorRegistryData data(nullptr);
    data.SetIntegerDataList({std::string("Language=") + GetParam().value});
    EXPECT_EQ(data.IntegerDataList(), Lines{std::string("Language=") + GetParam().kept});
    EXPECT_EQ(data.GetIntData("Language"), GetParam().expected);
    EXPECT_EQ(data.GetIntData("LANGUAGE"), GetParam().expected);
    EXPECT_EQ(data.GetIntData("Other"), 0);
}

// Only decimal text with an optional sign and leading blank survives. Hexadecimal, a fraction,
// empty text and 2147483648, beyond 32 bits, are stored as 0. Name lookup ignores case, and an
// absent name reads 0.
INSTANTIATE_TEST_SUITE_P(Values, IntegerValueTest,
                         testing::Values(IntLineCase{"42", "42", 42}, IntLineCase{"-7", "-7", -7},
                                         IntLineCase{"+3", "+3", 3}, IntLineCase{" 8", " 8", 8},
                                         IntLineCase{"abc", "0", 0}, IntLineCase{"12x", "0", 0},
                                         IntLineCase{"0x10", "0", 0}, IntLineCase{"", "0", 0},
                                         IntLineCase{"2147483648", "0", 0},
                                         IntLineCase{"1.5", "0", 0}));

TEST(RegistryDataListTest, SettersAppendReplaceAndRemoveLines)
{
    TQorRegistryData data(nullptr);
    data.SetStringData("Port", "COM1");
    data.SetStringData("Mode", "fast");
    // Setting an existing name in another case replaces its value but keeps the first spelling.
    data.SetStringData("PORT", "USB");
    EXPECT_EQ(data.StringDataList(), (Lines{"Port=USB", "Mode=fast"}));
    EXPECT_EQ(data.GetStringData("port"), "USB");
    EXPECT_EQ(data.GetStringData("Missing"), "");
    // Empty text removes the string line, whereas a load keeps a Mode= line.
    data.SetStringData("Port", "");
    EXPECT_EQ(data.StringDataList(), Lines{"Mode=fast"});

    data.SetIntData("Language", 1);
    data.SetIntData("Language", -2);
    EXPECT_EQ(data.IntegerDataList(), Lines{"Language=-2"});
    EXPECT_EQ(data.GetIntData("Language"), -2);
}

TEST_F(RegistryDataTest, DeletingAValueRemovesTheLineAndOnRequestTheStoredValue)
{
    auto data = LanguageSettings();
    data->SetStringDataList({"Port=USB"});
    ASSERT_TRUE(data->SaveData());

    // With false, only the line is removed and the stored value stays.
    EXPECT_TRUE(data->DeleteStringValue("Port", false));
    EXPECT_EQ(data->GetCount(TQorRegistryData::StringKind), 0);
    EXPECT_EQ(StoredString("Port"), "USB");

    // With true, the stored value is deleted as well; a second delete finds nothing and returns
    // false.
    EXPECT_TRUE(data->DeleteIntegerValue("Language", true));
    EXPECT_EQ(data->GetCount(TQorRegistryData::IntegerKind), 0);
    EXPECT_EQ(StoredInteger("Language"), std::nullopt);
    EXPECT_FALSE(data->DeleteIntegerValue("Language", true));
}

TEST_F(RegistryDataTest, DeletingFromAMissingKeyDoesNotCreateIt)
{
    auto data = LanguageSettings();
    data->SetKeyName("software\\qor srl\\Other");
    // Deleting under a key that was never saved fails without creating the key file.
    EXPECT_FALSE(data->DeleteIntegerValue("Language", true));
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

} // namespace
