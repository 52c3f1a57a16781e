/*
 * Keeps two lists of "name=value" lines in memory and copies them to and from one TSettingsStore
 * key. LoadData asks the store for each listed name and rewrites that line; SaveData sends every
 * line in a single WriteValues call. Names are matched with SameName by linear search, and the
 * first matching line wins. While the key name is empty, nothing reaches the store.
 */
#include "storage/TQorRegistryData.h"

#include "storage/TSettingsStore.h"
#include "storage/TextRules.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace {

// The text before the first "=" and the text after it.
std::string_view NameOf(std::string_view line)
{
    // A line without "=" is its own name, and ValueOf gives it an empty value.
    return line.substr(0, line.find('='));
}

std::string_view ValueOf(std::string_view line)
{
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
}

// The line with that name, as the platform's string lists find it (names
// ignore case); end() when none.
template <class List>
auto FindLine(List& list, std::string_view name)
{
    return std::find_if(list.begin(), list.end(), [name](const std::string& line) {
        return line.find('=') != std::string::npos && SameName(NameOf(line), name);
    });
}

// Blanks around the number are allowed; nothing else.
bool ParseDecimal(std::string_view text, int& value)
{
    text = TrimmedText(text);
    // from_chars refuses a leading plus, so one is removed here, while a minus it reads itself. "
    // 42 " gives 42; "4x" or "2147483648" fails and leaves value untouched.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    int parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed, 10);
    if (ec != std::errc() || end != text.data() + text.size())
        return false;
    value = parsed;
    return true;
}

std::string MakeLine(std::string_view name, std::string_view value)
{
    std::string line(name);
    line += '=';
    line += value;
    return line;
}

void SetLineValue(std::vector<std::string>& list, std::string_view name, std::string_view value)
{
    const auto found = FindLine(list, name);
    if (found == list.end())
        list.push_back(MakeLine(name, value));
    else if (value.empty())
        list.erase(found);
    else
        *found = MakeLine(NameOf(*found), value);
}

} // namespace

TQorRegistryData::TQorRegistryData(TComponent* owner) : TComponent(owner) {}

TQorRegistryData::~TQorRegistryData()
{
    // The result is dropped, since a destructor has no way to report a failed save.
    SaveData();
}

void TQorRegistryData::SetDataList(int kind, std::vector<std::string> lines)
{
    // Other kinds are ignored and leave both lists as they were.
    if (kind != StringKind && kind != IntegerKind)
        return;
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (line.find('=') == std::string::npos)
            continue;
        std::string trimmed(TrimmedText(line));
        int number = 0;
        if (kind == IntegerKind && !ParseDecimal(ValueOf(trimmed), number))
            trimmed = MakeLine(NameOf(trimmed), "0");
        kept.push_back(std::move(trimmed));
    }
    (kind == StringKind ? strings_ : integers_) = std::move(kept);
}

bool TQorRegistryData::LoadData()
{
    if (keyName_.empty())
        return false;
    TSettingsStore store;
    // canCreate is true, so the first load creates an empty key file and then reports every listed
    // value as missing.
    if (!store.OpenKey(keyName_, true))
        return false;
    bool complete = true;
    // By index: an event handler may change the lists.
    for (std::size_t i = 0; i < strings_.size(); ++i) {
        const std::string name(NameOf(strings_[i]));
        std::string value;
        // A value stored as an integer also fails here, because the store reads only the asked
        // type, so it goes to the event as well.
        if (!store.ReadString(name, value)) {
            value = DoMissingStringValue(name);
            complete = false;
        }
        // Set in place: an empty value keeps its line here, so that the
        // walk stays in step and the setting is saved again.
        if (i < strings_.size())
            strings_[i] = MakeLine(name, value);
    }
    for (std::size_t i = 0; i < integers_.size(); ++i) {
        const std::string name(NameOf(integers_[i]));
        std::int32_t value = 0;
        if (!store.ReadInteger(name, value)) {
            value = DoMissingIntegerValue(name);
            complete = false;
        }
        // This is the same guard as for the strings, for a handler that shrank the integer list.
        if (i < integers_.size())
            integers_[i] = MakeLine(name, std::to_string(value));
    }
    store.CloseKey();
    return complete;
}

bool TQorRegistryData::SaveData()
{
    if (keyName_.empty())
        return false;
    TSettingsStore store;
    if (!store.OpenKey(keyName_, true))
        return false;
    bool complete = true;
    std::vector<TSettingsValue> values;
    for (const std::string& line : strings_)
        values.push_back({std::string(NameOf(line)), std::string(ValueOf(line))});
    for (const std::string& line : integers_) {
        int value = 0;
        if (ParseDecimal(ValueOf(line), value))
            values.push_back({std::string(NameOf(line)), value});
        else
            complete = false;
    }
    // One replacement of the file for all the settings.
    if (!store.WriteValues(values))
        complete = false;
    store.CloseKey();
    return complete;
}

std::string TQorRegistryData::GetStringData(std::string_view name) const
{
    const auto found = FindLine(strings_, name);
    return found == strings_.end() ? std::string() : std::string(ValueOf(*found));
}

int TQorRegistryData::GetIntData(std::string_view name) const
{
    const auto found = FindLine(integers_, name);
    int value = 0;
    if (found == integers_.end() || !ParseDecimal(ValueOf(*found), value))
        return 0;
    return value;
}

void TQorRegistryData::SetStringData(std::string_view name, std::string_view value)
{
    SetLineValue(strings_, name, value);
}

void TQorRegistryData::SetIntData(std::string_view name, int value)
{
    SetLineValue(integers_, name, std::to_string(value));
}

int TQorRegistryData::GetCount(int kind) const
{
    if (kind == StringKind)
        return static_cast<int>(strings_.size());
    if (kind == IntegerKind)
        return static_cast<int>(integers_.size());
    return 0;
}

bool TQorRegistryData::DeleteStringValue(std::string_view name, bool fromStore)
{
    return DeleteValue(strings_, name, fromStore);
}

bool TQorRegistryData::DeleteIntegerValue(std::string_view name, bool fromStore)
{
    return DeleteValue(integers_, name, fromStore);
}

bool TQorRegistryData::DeleteValue(std::vector<std::string>& list, std::string_view name,
                                   bool fromStore)
{
    const auto found = FindLine(list, name);
    if (found != list.end())
        list.erase(found);
    // The line is removed before the store step and stays removed even if that step fails. Without
    // a key name, the removal alone counts as success.
    if (!fromStore || keyName_.empty())
        return true;
    TSettingsStore store;
    // Opening with canCreate false fails when the key file does not exist. The store's DeleteValue
    // returns false when the name is not stored, so both cases give false.
    return store.OpenKey(keyName_, false) && store.DeleteValue(name);
}

std::string TQorRegistryData::DoMissingStringValue(const std::string& name)
{
    std::string value;
    // Without a handler the setting loads as empty text; with one, whatever it leaves in value is
    // used.
    if (OnMissingStringValue)
        OnMissingStringValue(this, name, value);
    return value;
}

int TQorRegistryData::DoMissingIntegerValue(const std::string& name)
{
    int value = 0;
    if (OnMissingIntegerValue)
        OnMissingIntegerValue(this, name, value);
    return value;
}
