// What loading a configuration file would change: each device parameter whose
// value in the file differs from the value held, as the file's text gives both.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class TSerialDataModule;

struct TConfigurationChange {
    std::string name;
    // The values as a configuration file writes them, a list's item after its
    // number; "missing" for a key the file lacks.
    std::string current;
    std::string loaded;
    std::string unit;
    std::string section;
    std::string key;
    // The values as the files hold them, without the item; empty when missing.
    std::string currentText;
    std::string loadedText;
};

// The changes that loading `fileName` into `table` makes, in table order.
// False, with the reason in `why`, when the file cannot be read.
bool ConfigurationChanges(TSerialDataModule& table, const std::filesystem::path& fileName,
                          std::vector<TConfigurationChange>& changes, std::string& why);

// The changes that loading the configuration text `plain` into `table` makes,
// in table order.
void ConfigurationTextChanges(TSerialDataModule& table, std::string_view plain,
                              std::vector<TConfigurationChange>& changes);

// False, with the reason naming the file in `why`, when `fileName` cannot be
// read or holds none of the table's parameters.
bool CheckConfigurationFile(TSerialDataModule& table, const std::filesystem::path& fileName, std::string& why);

// The parameters whose values differ between the configuration files `first`
// (as `current`) and `second` (as `loaded`), in table order; the table gives
// only names, keys, units and items, so no ECU is needed. False, with the
// reason naming the file in `why`, when a file cannot be read or holds none
// of the table's parameters.
bool ConfigurationDifferences(TSerialDataModule& table, const std::filesystem::path& first,
                              const std::filesystem::path& second, std::vector<TConfigurationChange>& changes,
                              std::string& why);
