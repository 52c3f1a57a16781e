#include "device/ConfigurationChanges.h"

#include "device/DeviceVocabulary.h"
#include "device/TConfigurationFile.h"
#include "device/TSerialDataModule.h"
#include "params/TQorNumber.h"
#include "storage/EncryptedFile.h"
#include "storage/TCustomIniFile.h"
#include "storage/TMemIniData.h"

#include <charconv>

namespace {

constexpr const char* Missing = "missing";

// "4 (8 cylinders)" for a list's item; the text as it stands otherwise.
std::string WithItem(const TSerialDataModule& table, const TQorNumber& row, const std::string& value)
{
    const std::vector<std::string> items = table.Items(row.Name());
    std::size_t index = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), index);
    if (items.empty() || ec != std::errc() || end != value.data() + value.size() || index >= items.size())
        return value;
    return value + " (" + items[index] + ")";
}

// "1500" and "1500.0" are the same setting, whoever wrote the file.
bool SameValue(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    double x = 0;
    double y = 0;
    return a != Missing && b != Missing && ParseIniFloat(a, x) && ParseIniFloat(b, y) && x == y;
}

// The rows a load writes: not the read-only ones nor the erase command.
template <typename Visit>
void ForEachLoadedRow(TSerialDataModule& table, Visit visit)
{
    for (int i = 0; i < table.ComponentCount(); ++i) {
        auto* row = dynamic_cast<TQorNumber*>(table.Components(i));
        if (row && !row->ReadOnly() && row->Name() != EraseCommandRow)
            visit(*row);
    }
}

void Compare(TSerialDataModule& table, TMemIniData& current, TMemIniData& loaded,
             std::vector<TConfigurationChange>& changes)
{
    changes.clear();
    ForEachLoadedRow(table, [&](TQorNumber& row) {
        const std::string& section = row.FileSection();
        const std::string& key = row.FileKeyName();
        const std::string before = current.ReadString(section, key, Missing);
        const std::string after = loaded.ReadString(section, key, Missing);
        if (SameValue(before, after))
            return;
        changes.push_back({row.Name(), WithItem(table, row, before), WithItem(table, row, after), row.MeasureUnit(),
                           section, key, before == Missing ? std::string() : before,
                           after == Missing ? std::string() : after});
    });
}

// A container that opens but holds none of the table's keys is some other file.
bool ReadConfigurationText(TSerialDataModule& table, const std::filesystem::path& fileName, TTextBlock& text,
                           std::string& why)
{
    if (!ReadEncryptedFile(fileName, text, &why))
        return false;
    TMemIniData ini(text);
    bool any = false;
    ForEachLoadedRow(table,
                     [&](TQorNumber& row) { any = any || ini.ValueExists(row.FileSection(), row.FileKeyName()); });
    if (!any)
        why = "\"" + fileName.string() + "\" is not a configuration file: it holds none of the device's parameters";
    return any;
}

} // namespace

bool ConfigurationChanges(TSerialDataModule& table, const std::filesystem::path& fileName,
                          std::vector<TConfigurationChange>& changes, std::string& why)
{
    changes.clear();
    TTextBlock fileText;
    if (!ReadEncryptedFile(fileName, fileText, &why))
        return false;
    ConfigurationTextChanges(table, fileText.Text(), changes);
    return true;
}

void ConfigurationTextChanges(TSerialDataModule& table, std::string_view plain,
                              std::vector<TConfigurationChange>& changes)
{
    TTextBlock loadedText = TTextBlock::WithText(plain, false);
    TMemIniData loaded(loadedText);
    std::string failed;
    TTextBlock heldText = TTextBlock::WithText(TConfigurationFile(table).PlainText(failed), false);
    TMemIniData held(heldText);
    Compare(table, held, loaded, changes);
}

bool CheckConfigurationFile(TSerialDataModule& table, const std::filesystem::path& fileName, std::string& why)
{
    TTextBlock text;
    return ReadConfigurationText(table, fileName, text, why);
}

bool ConfigurationDifferences(TSerialDataModule& table, const std::filesystem::path& first,
                              const std::filesystem::path& second, std::vector<TConfigurationChange>& changes,
                              std::string& why)
{
    changes.clear();
    TTextBlock firstText;
    TTextBlock secondText;
    if (!ReadConfigurationText(table, first, firstText, why) || !ReadConfigurationText(table, second, secondText, why))
        return false;
    TMemIniData firstIni(firstText);
    TMemIniData secondIni(secondText);
    Compare(table, firstIni, secondIni, changes);
    return true;
}
