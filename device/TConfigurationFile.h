// Configuration files: every device parameter of the table as INI text
// inside the encrypted container. Saving writes the values held in memory;
// loading sets every parameter from the file, and so the ECU when connected.
#pragma once

#include "storage/TTextBlock.h"

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TCustomIniFile;
class TQorNumber;
class TQorSerialData;
class TSerialDataModule;

class TConfigurationFile {
public:
    explicit TConfigurationFile(TSerialDataModule& table) : table_(table) {}

    // True when every parameter wrote its key and the file was written. An
    // existing file is replaced only by a complete new one.
    bool Save(const std::filesystem::path& fileName);
    // True when the container opened and every parameter visited that the
    // file holds was set; one the file lacks keeps its value, and the load
    // names what it changed. A link that is lost, or goes down meanwhile,
    // ends the load.
    bool Load(const std::filesystem::path& fileName);
    // Load from the plain text of a configuration file; `source` names it in
    // the messages.
    bool LoadText(std::string_view plain, const std::string& source);
    // Sets only the parameters named in `rows` from `plain`, in the load's
    // order and the same way; the others keep their values.
    bool LoadRows(std::string_view plain, const std::set<std::string>& rows, const std::string& source);

    // The plain text of a configuration file of the values held in memory;
    // the parameters that could not write their key in `failed`, one name a line.
    std::string PlainText(std::string& failed);
    // Enciphers `plain` into the configuration file `fileName`, replacing an
    // existing file only as a whole. False, with the reason in `why`, otherwise.
    static bool WriteContainer(std::string_view plain, const std::filesystem::path& fileName,
                               std::string* why = nullptr);

private:
    // What became of one parameter's entry: set, missing or not a number,
    // or refused by the ECU on its write or on the read of its shared byte.
    enum class TEntryRead { Done, Missing, EntryUnusable, WriteFailed, EcuReadFailed };

    // Every parameter when `rows` is null, reset to its default first.
    bool LoadBlock(TTextBlock block, const std::set<std::string>* rows, const std::string& source);
    TEntryRead ReadEntry(TQorSerialData& parameter, TCustomIniFile& ini);
    // Every settable number with the user value it holds now.
    std::vector<std::pair<TQorNumber*, double>> HeldValues() const;
    // Names what a load that did not set everything changed since `before`,
    // and the parameters the file lacks.
    void ReportPartialLoad(const std::string& source, const std::vector<std::pair<TQorNumber*, double>>& before,
                           const std::string& missing, bool intoEcu);
    std::string EntryFailure(TEntryRead entry, const TQorSerialData& parameter) const;
    void ShowError(const std::string& text);

    TSerialDataModule& table_;
    // The link's error code of the last failed entry, taken when it failed:
    // the reads the failure sets off leave the link's own code at 0.
    int entryErrorCode_ = 0;
};
