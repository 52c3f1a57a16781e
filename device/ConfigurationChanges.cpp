#include "device/ConfigurationChanges.h"

#include "device/ContentCheck.h"
#include "device/DeviceVocabulary.h"
#include "device/TSerialDataModule.h"
#include "params/Conversion.h"
#include "params/ReadingText.h"
#include "params/TQorNumber.h"
#include "storage/TCustomIniFile.h"
#include "storage/TMemIniData.h"

#include <limits>
#include <memory>

namespace {

// The engine speeds convert by the ignition type, so a load reads them after it.
constexpr int DataGroups = 2;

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

double HeldValue(TQorNumber& row)
{
    return row.ConvertValueToUser(row.Value());
}

// A file's entry as a number when it is one, its text otherwise.
TChangeValue EntryValue(TCustomIniFile& ini, const TQorNumber& row)
{
    if (!ini.ValueExists(row.FileSection(), row.FileKeyName()))
        return {};
    const std::string text = ini.ReadString(row.FileSection(), row.FileKeyName(), "");
    double number = 0;
    if (ParseIniFloat(text, number))
        return {number, {}};
    return {std::nullopt, text};
}

// Numbers the same to the 15 digits a file holds: a file's 2.8 is the 2.8 V
// that raw 143 converts to.
bool SameValue(const TChangeValue& a, const TChangeValue& b)
{
    if (a.number && b.number)
        return NumberText(*a.number) == NumberText(*b.number);
    return a.number == b.number && a.text == b.text;
}

// A copy of the table with the values held now, on which a load is played
// without a link, so its rules run as they do on the table itself.
class TLoadPreview {
public:
    explicit TLoadPreview(TSerialDataModule& table)
    {
        std::string error;
        copy_ = TSerialDataModule::Create("", error);
        if (!copy_)
            return;
        ForEachLoadedRow(table, [&](TQorNumber& row) {
            if (TQorNumber* twin = copy_->Number(row.Name()))
                CopyState(row, *twin);
        });
    }

    bool Ready() const { return copy_ != nullptr; }

    // The rows of `ini` (only those in `rows` when not null) set as a load
    // sets them: engine speeds last, limits off. A key the file lacks or a
    // text that is no number leaves the row as it is.
    void Load(TCustomIniFile& ini, const std::set<std::string>* rows)
    {
        for (int group = 0; group < DataGroups; ++group)
            ForEachLoadedRow(*copy_, [&](TQorNumber& row) {
                if (row.DataGroup() != group || (rows && !rows->contains(row.Name())))
                    return;
                const bool limitsOff = row.DisableLimits();
                row.SetDisableLimits(true);
                row.ReadFromFile(&ini);
                row.SetDisableLimits(limitsOff);
            });
    }

    TQorNumber* Row(const std::string& name) const { return copy_->Number(name); }

private:
    static void CopyState(const TQorNumber& from, TQorNumber& to)
    {
        to.SetCoeffA(from.CoeffA());
        to.SetCoeffB(from.CoeffB());
        to.SetCoeffC(from.CoeffC());
        to.SetCoeffD(from.CoeffD());
        // Each limit refuses to cross the other: open the range first.
        to.SetMinValue(std::numeric_limits<double>::lowest());
        to.SetMaxValue(from.ValueMax());
        to.SetMinValue(from.ValueMin());
        to.SetDisableLimits(from.DisableLimits());
        const int raw = from.Value();
        to.InitData(&raw);
        if (!from.ValueKnown())
            to.ForgetValue();
    }

    std::unique_ptr<TSerialDataModule> copy_;
};

// Text that opens as a container but holds none of the table's keys is some other file.
bool HoldsParameters(TSerialDataModule& table, std::string_view plain)
{
    TTextBlock block = TTextBlock::WithText(plain, false);
    TMemIniData ini(block);
    bool any = false;
    ForEachLoadedRow(table,
                     [&](TQorNumber& row) { any = any || ini.ValueExists(row.FileSection(), row.FileKeyName()); });
    return any;
}

} // namespace

void ConfigurationTextChanges(TSerialDataModule& table, std::string_view plain,
                              std::vector<TConfigurationChange>& changes, const std::set<std::string>* rows)
{
    changes.clear();
    TTextBlock block = TTextBlock::WithText(plain, false);
    TMemIniData ini(block);
    TLoadPreview preview(table);
    if (!preview.Ready())
        return;
    preview.Load(ini, rows);
    ForEachLoadedRow(table, [&](TQorNumber& row) {
        TQorNumber* after = preview.Row(row.Name());
        if (!after)
            return;
        const TChangeValue held{HeldValue(row), {}};
        const TChangeValue loaded{HeldValue(*after), {}};
        if (SameValue(held, loaded))
            return;
        TChangeValue file;
        if (!rows || rows->contains(row.Name())) {
            file = EntryValue(ini, row);
            if (SameValue(file, loaded))
                file = {};
        }
        changes.push_back({row.Name(), row.FileSection(), row.FileKeyName(), row.MeasureUnit(), held, loaded, file});
    });
}

bool ReadConfigurationText(TSerialDataModule& table, const std::filesystem::path& fileName, std::string& plain,
                           std::string& why)
{
    TTextBlock block;
    if (!ReadConfigurationFile(fileName, block, why))
        return false;
    if (!HoldsParameters(table, block.Text())) {
        why = "\"" + fileName.string() + "\" is not a configuration file: it holds none of the device's parameters";
        return false;
    }
    plain = block.Text();
    return true;
}

bool ConfigurationChanges(TSerialDataModule& table, const std::filesystem::path& fileName,
                          std::vector<TConfigurationChange>& changes, std::string& why)
{
    changes.clear();
    std::string plain;
    if (!ReadConfigurationText(table, fileName, plain, why))
        return false;
    ConfigurationTextChanges(table, plain, changes);
    return true;
}

bool CheckConfigurationFile(TSerialDataModule& table, const std::filesystem::path& fileName, std::string& why)
{
    std::string plain;
    return ReadConfigurationText(table, fileName, plain, why);
}

bool ConfigurationDifferences(TSerialDataModule& table, const std::filesystem::path& first,
                              const std::filesystem::path& second, std::vector<TConfigurationChange>& changes,
                              std::string& why)
{
    changes.clear();
    std::string firstText;
    std::string secondText;
    if (!ReadConfigurationText(table, first, firstText, why) || !ReadConfigurationText(table, second, secondText, why))
        return false;
    TTextBlock firstBlock = TTextBlock::WithText(firstText, false);
    TTextBlock secondBlock = TTextBlock::WithText(secondText, false);
    TMemIniData firstIni(firstBlock);
    TMemIniData secondIni(secondBlock);
    ForEachLoadedRow(table, [&](TQorNumber& row) {
        const TChangeValue before = EntryValue(firstIni, row);
        const TChangeValue after = EntryValue(secondIni, row);
        if (!SameValue(before, after))
            changes.push_back({row.Name(), row.FileSection(), row.FileKeyName(), row.MeasureUnit(), before, after, {}});
    });
    return true;
}
