// Named settings kept as "name=value" lines, one list of texts and one of
// integers, loaded from and saved to one key of the user's settings store.
#pragma once

#include "platform/TComponent.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TQorRegistryData : public TComponent {
public:
    // Asked for a listed setting that the store lacks; `value` starts empty or 0.
    using TMissingStringValueEvent =
        std::function<void(TComponent* sender, const std::string& name, std::string& value)>;
    using TMissingIntegerValueEvent =
        std::function<void(TComponent* sender, const std::string& name, int& value)>;

    // The kinds of list that GetCount and the list setter take.
    static constexpr int StringKind = 1;
    static constexpr int IntegerKind = 2;

    explicit TQorRegistryData(TComponent* owner);
    // Saves the settings, so they are written whenever the owner goes.
    ~TQorRegistryData() override;

    const char* ClassName() const override { return "TQorRegistryData"; }

    // The key path; empty disables loading and saving.
    const std::string& KeyName() const { return keyName_; }
    void SetKeyName(std::string name) { keyName_ = std::move(name); }
    const std::vector<std::string>& StringDataList() const { return strings_; }
    void SetStringDataList(std::vector<std::string> lines) { SetDataList(StringKind, std::move(lines)); }
    const std::vector<std::string>& IntegerDataList() const { return integers_; }
    void SetIntegerDataList(std::vector<std::string> lines) { SetDataList(IntegerKind, std::move(lines)); }
    // Keeps the lines that hold "=", trimmed of blanks; for the integer kind a
    // value that is not a decimal integer becomes "0".
    void SetDataList(int kind, std::vector<std::string> lines);

    TMissingStringValueEvent OnMissingStringValue;
    TMissingIntegerValueEvent OnMissingIntegerValue;

    // Fills every listed setting from the store, asking the events for those
    // it lacks; false when the key cannot be opened or a value was missing.
    bool LoadData();
    // Writes every line in one replacement of the key's file. False when the
    // key cannot be opened or written, or when an integer line holds no
    // number; the other lines are written all the same.
    bool SaveData();

    // Empty when not listed.
    std::string GetStringData(std::string_view name) const;
    // 0 when not listed or not a decimal integer.
    int GetIntData(std::string_view name) const;
    // Appends the line when no line has that name; otherwise sets its value,
    // and an empty value removes the line.
    void SetStringData(std::string_view name, std::string_view value);
    void SetIntData(std::string_view name, int value);
    // The number of lines of the list of that kind; 0 for another kind.
    int GetCount(int kind) const;

    // Removes the line; with `fromStore` also deletes the stored value.
    // False when the stored value was asked for and could not be deleted.
    bool DeleteStringValue(std::string_view name, bool fromStore);
    bool DeleteIntegerValue(std::string_view name, bool fromStore);

    std::string DoMissingStringValue(const std::string& name);
    int DoMissingIntegerValue(const std::string& name);

private:
    bool DeleteValue(std::vector<std::string>& list, std::string_view name, bool fromStore);

    std::string keyName_;
    std::vector<std::string> strings_;
    std::vector<std::string> integers_;
};
