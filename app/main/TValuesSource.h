// Where the values held in memory come from while no ECU is connected: a
// configuration file, and whether they changed since the ECU or the file
// gave them. A connect compares such values with the ECU's before it
// replaces them.
#pragma once

#include <filesystem>
#include <string>

class TSerialDataModule;

class TValuesSource {
public:
    // The values held now count as the ECU's (or the defaults).
    explicit TValuesSource(TSerialDataModule& table);

    // The values held are now the ECU's.
    void FromEcu();
    // The values held are now those of the configuration file `fileName`.
    void FromFile(const std::filesystem::path& fileName);
    // The values held are no longer a file's, as after a load that failed
    // halfway; what they were before stays the measure of an edit.
    void ForgetFile() { fileName_.clear(); }

    // Empty when the values held are not a file's.
    const std::filesystem::path& FileName() const { return fileName_; }
    // Whether the values held changed since FromEcu or FromFile.
    bool Edited() const;
    // Whether the values held are not the ECU's: a file's, or edited with no ECU.
    bool Prepared() const { return !fileName_.empty() || Edited(); }

private:
    std::string HeldText() const;

    TSerialDataModule* table_;
    std::filesystem::path fileName_;
    // The configuration text of the values when the ECU or the file gave them.
    std::string given_;
};
