// What loading a configuration file would change: each device parameter whose
// value in the file differs from the value held, as the file's text gives both.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class TSerialDataModule;

struct TConfigurationChange {
    std::string name;
    // The values as a configuration file writes them, a list's item after its
    // number; "missing" for a key the file lacks.
    std::string current;
    std::string loaded;
    std::string unit;
};

// The changes that loading `fileName` into `table` makes, in table order.
// False, with the reason in `why`, when the file cannot be read.
bool ConfigurationChanges(TSerialDataModule& table, const std::filesystem::path& fileName,
                          std::vector<TConfigurationChange>& changes, std::string& why);
