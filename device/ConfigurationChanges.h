// What loading a configuration file would change: each device parameter whose
// value after the load differs from the value held now. The load is played on
// a copy of the table in memory, so that the rules' effects show and each
// value is one the ECU can hold.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class TSerialDataModule;

// One side of a change: a number, a file's text that is not a number, or
// nothing (a key the file lacks).
struct TChangeValue {
    std::optional<double> number;
    std::string text;

    bool Missing() const { return !number && text.empty(); }
};

struct TConfigurationChange {
    std::string name;
    std::string section;
    std::string key;
    std::string unit;
    // The value held now (the ECU's, or memory's), or the first file's.
    TChangeValue current;
    // The value a load leaves, or the second file's.
    TChangeValue loaded;
    // Against the values held: the file's own value when the load leaves
    // another one in its place (3000 RPM that eight cylinders hold as 2900);
    // missing otherwise.
    TChangeValue file;
};

// The changes that loading the configuration text `plain` into `table`
// makes, in table order; only the rows named in `rows` are loaded when it is
// not null, as the compare writes the ticked ones.
void ConfigurationTextChanges(TSerialDataModule& table, std::string_view plain,
                              std::vector<TConfigurationChange>& changes,
                              const std::set<std::string>* rows = nullptr);

// The changes that loading `fileName` into `table` makes, in table order.
// False, with the reason naming the file in `why`, when the file cannot be
// read, fails its check or holds none of the table's parameters.
bool ConfigurationChanges(TSerialDataModule& table, const std::filesystem::path& fileName,
                          std::vector<TConfigurationChange>& changes, std::string& why);

// Reads the configuration file `fileName` into `plain`. False, with the
// reason naming the file in `why`, as for ConfigurationChanges.
bool ReadConfigurationText(TSerialDataModule& table, const std::filesystem::path& fileName, std::string& plain,
                           std::string& why);

// False, with the reason in `why`, when `fileName` cannot be read, fails its
// check or holds none of the table's parameters.
bool CheckConfigurationFile(TSerialDataModule& table, const std::filesystem::path& fileName, std::string& why);

// The parameters whose values differ between the configuration files `first`
// (as `current`) and `second` (as `loaded`), in table order, as the files
// give them; the table gives only names, keys and units, so no ECU is
// needed. False, with the reason in `why`, as for CheckConfigurationFile.
bool ConfigurationDifferences(TSerialDataModule& table, const std::filesystem::path& first,
                              const std::filesystem::path& second, std::vector<TConfigurationChange>& changes,
                              std::string& why);
