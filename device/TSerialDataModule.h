// The device table: the ECU's parameters and live values in one fixed order,
// with the link, the refresher and the translator, built from the stored form
// compiled into the program. Its operations walk the table in that order:
// defaults, the connect and whole-configuration read, configuration files.
#pragma once

#include "device/TParameterRules.h"
#include "device/TRestorePoints.h"
#include "link/Identification.h"
#include "platform/TComponent.h"

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    // A connect that only looks, changes nothing and so keeps no restore point.
    static constexpr int WithoutRestorePoint = 4;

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
    // Text `n` of the current language; the built-in English text when the
    // language library gives none.
    std::string Text(int n) const;
    // Text `n` with %1, %2 ... replaced by `arguments`.
    std::string TextWith(int n, std::initializer_list<std::string> arguments) const;
    // The items of a coded parameter in the current language, item 0 first;
    // empty for other rows.
    std::vector<std::string> Items(std::string_view row) const;
    // Empty when a person may set `row` to `value`; otherwise why not, with
    // the values it takes. Command rows, values that are not an item of a
    // list and numbers with bits outside a bit set are refused.
    std::string RefusalOf(const TQorNumber& row, double value) const;

    // Every parameter back to its default, in memory only; limits are off
    // meanwhile, so a default outside them is kept.
    void ResetAllDefaults();
    // Every live value to raw 0, its controls told.
    void ClearLiveValues();
    // Every bound control re-reads its parameter.
    void NotifyAllData();

    // Loads the link library, opens the link on `port`, checks the ECU's
    // identification and reads every parameter, with the progress shown,
    // then keeps what was read as a restore point.
    // True at once when already connected; false, with the library unloaded
    // again and the reason in ConnectFailure, when the ECU is absent, not one
    // of ours, or the link went down before every parameter was read.
    bool ConnectEcu(int port, int flags);
    // Why the last ConnectEcu failed; empty after a success.
    const std::string& ConnectFailure() const { return connectFailure_; }
    // Whether the last ConnectEcu failed because another program holds the ECU's port.
    bool PortInUse() const { return portInUse_; }
    // Closes the link and unloads its library, then leaves the refresher as told.
    void DisconnectEcu(bool refresherEnabled);
    // Re-reads every parameter from the ECU; the refresher stays stopped.
    // False when the refresher did not stop or the link was down or went
    // down: the walk stops there, and the values held are not all the ECU's.
    // A parameter whose read the ECU refused while the link stayed up is
    // unknown (UnknownParameters); the walk goes on.
    bool ReadAllFromEcu();
    // The parameters the ECU did not give at the last whole read, in table
    // order, until a whole read or a whole file sets them. What memory holds
    // for them is not the ECU's value.
    const std::vector<std::string>& UnknownParameters() const { return unknown_; }
    // The unknown parameters as "A, B, C".
    std::string UnknownParametersText() const;
    // A whole file set every parameter: none is unknown any more.
    void SetValuesKnown();
    // Whether the link library is loaded and its link is up.
    bool LinkUp() const;
    // Whether the link came up with ConnectEcu and went down since, without
    // DisconnectEcu.
    bool LinkLost() const;
    // Whether the values held are not all what the ECU or a file gave: the
    // link went down during the last whole-configuration read or load, or
    // since. A save would store values the ECU never held.
    bool HeldValuesIncomplete() const { return heldValuesIncomplete_ || LinkLost(); }
    void SetHeldValuesIncomplete(bool incomplete) { heldValuesIncomplete_ = incomplete; }
    // " (link error N)" with the link's last error, or the loss of the link.
    std::string LinkFailureText() const;
    enum class TErase { Erased, NotRead, NoRestorePoint, CommandFailed, ReadBackFailed };
    // The EEPROM-erase command: stops the refresher, keeps what the ECU
    // holds as a restore point, sends the erase value, waits for the ECU and
    // reads the factory configuration back; the refresher stays stopped.
    // Nothing is erased unless the restore point was kept or
    // GoOnWithoutRestorePoint said to go on. True when erased and read back;
    // EraseResult says how far it got.
    bool EraseEeprom();
    TErase EraseResult() const { return eraseResult_; }
    // What the last erase that failed did and did not do, in the current language.
    std::string EraseFailureText() const;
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
    // last, each written to the ECU when connected, after what the ECU held
    // was kept as a restore point. True when the file opened and every
    // parameter read its key. Failures are shown.
    bool LoadConfiguration(const std::filesystem::path& fileName);

    // How the last load ended: only part of the file set (a key missing, a
    // value refused, the link lost), and whether into the connected ECU.
    struct TLastLoad {
        bool partial = false;
        bool intoEcu = false;
    };
    const TLastLoad& LastLoad() const { return lastLoad_; }
    void SetLastLoad(TLastLoad load) { lastLoad_ = load; }

    // The restore points of every ECU; the connected one's are listed by
    // its Identification().
    TRestorePoints& RestorePoints() { return restorePoints_; }
    // Asked, with the reason, when the restore point before an erase or a
    // load cannot be kept; true goes on without it. Unset: it stops.
    using TGoOnWithoutRestorePoint = std::function<bool(TRestoreReason reason, const std::string& why)>;
    void SetGoOnWithoutRestorePoint(TGoOnWithoutRestorePoint ask) { goOnWithout_ = std::move(ask); }
    // Keeps the values held as a restore point of the connected ECU, made by
    // `reason`; a restore point holds only values the ECU gave, so none is
    // written while a parameter is unknown. False, with the reason in
    // RestorePointFailure, when none was kept.
    bool KeepRestorePoint(TRestoreReason reason);
    // Re-reads what the ECU holds and keeps it as a restore point. False when
    // the ECU could not be read, or the restore point was not kept and
    // GoOnWithoutRestorePoint did not say to go on.
    bool KeepRestorePointOfEcu(TRestoreReason reason);
    // The restore point the last KeepRestorePointOfEcu kept (or found the
    // same as the newest); empty when it went on without one.
    const std::filesystem::path& LastRestorePoint() const { return lastRestorePoint_; }
    // Why the last restore point was not kept; empty when it was.
    const std::string& RestorePointFailure() const { return restorePointFailure_; }

private:
    TSerialDataModule();
    bool LoadTable(const std::string& linkLibrary, std::string& error);
    TErase Erase();

    TParameterRules rules_;
    TRestorePoints restorePoints_;
    TIdentificationRecord identification_{};
    std::string connectFailure_;
    std::string restorePointFailure_;
    std::filesystem::path lastRestorePoint_;
    TErase eraseResult_ = TErase::Erased;
    TLastLoad lastLoad_;
    std::vector<std::string> unknown_;
    TGoOnWithoutRestorePoint goOnWithout_;
    bool portInUse_ = false;
    bool heldValuesIncomplete_ = false;
    TQorConnection* connection_ = nullptr;
    TDataRefresher* refresher_ = nullptr;
    TTranslator* translator_ = nullptr;
};
