// Configuration files: every device parameter of the table as INI text
// inside the encrypted container. Saving writes the values held in memory;
// loading sets every parameter from the file, and so the ECU when connected.
#pragma once

#include <filesystem>
#include <string>

class TSerialDataModule;

class TConfigurationFile {
public:
    explicit TConfigurationFile(TSerialDataModule& table) : table_(table) {}

    // True when every parameter wrote its key and the file was written. An
    // existing file is replaced only by a complete new one.
    bool Save(const std::filesystem::path& fileName);
    // True when the container opened and every parameter visited read its key.
    bool Load(const std::filesystem::path& fileName);

private:
    void ShowError(const std::string& text);

    TSerialDataModule& table_;
};
