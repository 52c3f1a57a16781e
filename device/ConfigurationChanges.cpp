#include "device/ConfigurationChanges.h"

#include "device/DeviceVocabulary.h"
#include "device/TConfigurationFile.h"
#include "device/TSerialDataModule.h"
#include "params/TQorNumber.h"
#include "storage/EncryptedFile.h"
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

} // namespace

bool ConfigurationChanges(TSerialDataModule& table, const std::filesystem::path& fileName,
                          std::vector<TConfigurationChange>& changes, std::string& why)
{
    changes.clear();
    TTextBlock fileText;
    if (!ReadEncryptedFile(fileName, fileText, &why))
        return false;
    TMemIniData file(fileText);
    std::string failed;
    TTextBlock heldText = TTextBlock::WithText(TConfigurationFile(table).PlainText(failed), false);
    TMemIniData held(heldText);
    for (int i = 0; i < table.ComponentCount(); ++i) {
        auto* row = dynamic_cast<TQorNumber*>(table.Components(i));
        // A load never writes these: read-only rows and the erase command.
        if (!row || row->ReadOnly() || row->Name() == EraseCommandRow)
            continue;
        const std::string current = held.ReadString(row->FileSection(), row->FileKeyName(), Missing);
        const std::string loaded = file.ReadString(row->FileSection(), row->FileKeyName(), Missing);
        if (current != loaded)
            changes.push_back({row->Name(), WithItem(table, *row, current), WithItem(table, *row, loaded),
                               row->MeasureUnit()});
    }
    return true;
}
