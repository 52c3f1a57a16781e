// The device table: the ECU's parameters and live values in one fixed order,
// with the link, the refresher and the translator, built from the stored form
// compiled into the program. Its operations walk the table in that order:
// defaults, the connect and whole-configuration read, configuration files.
#pragma once

#include "device/TParameterRules.h"
#include "link/Identification.h"
#include "platform/TComponent.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class IConfigWindow;
class TDataRefresher;
class TQorConnection;
class TQorNumber;
class TQorPacketData;
class TQorSerialData;
class TTranslator;

class TSerialDataModule : public TComponent {
public:
    // The port selector of a connect: the USB port.
    static constexpr int UsbPort = 4;
    // ConnectEcu flags: the link's mode 1 instead of 0, and the refresher
    // left enabled after the connect.
    static constexpr int LinkMode1 = 1;
    static constexpr int RefresherEnabled = 2;

    // Builds the table. A non-empty `linkLibrary` replaces the name of the
    // link library ("SerQorDL.dll") before anything is loaded. Null, with
    // the reason in `error`, when the stored form does not load.
    static std::unique_ptr<TSerialDataModule> Create(const std::string& linkLibrary, std::string& error);
    // Closes the link and unloads its library before the rows go.
    ~TSerialDataModule() override;

    const char* ClassName() const override { return "TSerialDataModule"; }

    TQorConnection& QorConnection() const { return *connection_; }
    TDataRefresher& DataRefresher() const { return *refresher_; }
    TTranslator& Translator() const { return *translator_; }
    // Rows by name; null when no row of that name and kind exists.
    TQorSerialData* Row(std::string_view name) const;
    TQorNumber* Number(std::string_view name) const;
    TQorPacketData* LiveValue(std::string_view name) const;
    // The record the ECU identified itself with at the last connect.
    const TIdentificationRecord& Identification() const { return identification_; }

    // FormConfig, whose lamps and option fields the rules drive; null for none.
    void SetConfigWindow(IConfigWindow* window) { rules_.SetConfigWindow(window); }

    // Loads "Dizionario\Languages.dll" from the program's folder and chooses
    // the language stored in the user's settings, as the main window does.
    // False when the library is missing; the texts are then empty.
    bool LoadStoredLanguage();
    // Text `n` of the current language.
    std::string Text(int n) const;

    // Every parameter back to its default, in memory only; limits are off
    // meanwhile, so a default outside them is kept.
    void ResetAllDefaults();
    // Every live value to raw 0, its controls told.
    void ClearLiveValues();
    // Every bound control re-reads its parameter.
    void NotifyAllData();

    // Loads the link library, opens the link on `port`, checks the ECU's
    // identification and reads every parameter, with the progress shown.
    // True at once when already connected; false, with the library unloaded
    // again, when the ECU is absent or not one of ours.
    bool ConnectEcu(int port, int flags);
    // Closes the link and unloads its library, then leaves the refresher as told.
    void DisconnectEcu(bool refresherEnabled);
    // Re-reads every parameter from the ECU; the refresher stays stopped.
    void ReadAllFromEcu();
    // Registers every live value with the refresher.
    void ActivateLiveValues();
    // Stops the refresher, waiting up to 2000 ms; false, with a message,
    // when it did not stop.
    bool SuspendRefresher();

    // Writes every parameter's value held in memory into a configuration
    // file. True when every key and the file were written; the file already
    // there is replaced only by a complete new one. Failures are shown.
    bool SaveConfiguration(const std::filesystem::path& fileName);
    // Sets every parameter from a configuration file, the engine speeds
    // last, each written to the ECU when connected. True when the file
    // opened and every parameter read its key. Failures are shown.
    bool LoadConfiguration(const std::filesystem::path& fileName);

private:
    TSerialDataModule();
    bool LoadTable(const std::string& linkLibrary, std::string& error);

    TParameterRules rules_;
    TIdentificationRecord identification_{};
    TQorConnection* connection_ = nullptr;
    TDataRefresher* refresher_ = nullptr;
    TTranslator* translator_ = nullptr;
};
