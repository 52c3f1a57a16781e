// The per-user settings store that stands in for the registry's current-user
// branch: one file per key path in the user's configuration folder, holding
// named string and 32-bit number values. Every change replaces the file
// whole (temporary file, then rename), so a crash never leaves half a file,
// and is made under a lock on a file beside it, so that two processes
// changing one key at once both keep their changes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct TSettingsValue {
    std::string name;
    std::variant<std::string, std::int32_t> data;

    bool operator==(const TSettingsValue&) const = default;
};

class TSettingsStore {
public:
    // $XDG_CONFIG_HOME when it is an absolute path, else ~/.config; empty
    // when neither is known.
    static std::filesystem::path DefaultFolder();

    explicit TSettingsStore(std::filesystem::path folder = DefaultFolder());

    // The file of a key path such as "software\qor srl\VQP418". Key names
    // ignore ASCII case, as the registry's do; empty for a path without a name.
    std::filesystem::path KeyFile(std::string_view keyPath) const;

    // Opens the key, creating it (and the folder) when `canCreate` allows.
    bool OpenKey(std::string_view keyPath, bool canCreate);
    void CloseKey() { file_.clear(); }
    bool IsOpen() const { return !file_.empty(); }

    // False when the key lacks the value, holds it with the other type, or
    // its file cannot be read. Value names ignore ASCII case.
    bool ReadString(std::string_view name, std::string& value) const;
    bool ReadInteger(std::string_view name, std::int32_t& value) const;
    // False, with the file unchanged, when it cannot be replaced or when it
    // exists but cannot be read (its other values would be lost).
    bool WriteString(std::string_view name, std::string_view value);
    bool WriteInteger(std::string_view name, std::int32_t value);
    // Several values in one replacement of the file.
    bool WriteValues(const std::vector<TSettingsValue>& values);
    // False when the key does not hold the value or the file cannot be replaced.
    bool DeleteValue(std::string_view name);

private:
    std::filesystem::path folder_;
    std::filesystem::path file_;
};
