// The parameter table with the terminal as its user interface, in the
// language asked for, connected on demand and closed with the session. It
// notes every parameter whose read or write the link refused.
#pragma once

#include "tools/cli/CliCommon.h"
#include "tools/cli/TTerminalUserInterface.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TQorNumber;
class TSerialDataModule;

namespace Cli {

class TDeviceSession {
public:
    explicit TDeviceSession(const Options& options) : options_(options) {}

    // Builds the table in the language asked for. ExitOk, or the status of a
    // failure already reported.
    int Open();
    // Connects and reads the whole configuration; the connection-failure
    // message and its reason otherwise.
    int Connect();
    int OpenAndConnect();
    // ExitOk when every parameter was read at the connect; otherwise the
    // parameters that were not, reported.
    int RequireEveryRead() const;

    TSerialDataModule& Module() { return *module_; }

    // The device parameters (not the live values), in table order.
    std::vector<TQorNumber*> Parameters() const;
    // A device parameter by name, or a usage error naming what is wrong.
    TQorNumber* Parameter(std::string_view name, int& status) const;

    // Whether the link refused a read of `row` since the session opened.
    bool ReadFailed(const TQorNumber& row) const { return failedReads_.contains(&row); }
    // "NAME (link error N)" with the error of its first failed read.
    std::string ReadFailure(const TQorNumber& row) const;
    // Whether a write of any parameter failed since the session opened.
    bool AnyWriteFailed() const { return writeFailed_; }

private:
    const Options& options_;
    TTerminalUserInterfaceScope ui_;
    // Declared before the table, whose rows report into them until they go.
    std::map<const TQorNumber*, int> failedReads_;
    bool writeFailed_ = false;
    std::unique_ptr<TSerialDataModule> module_;
};

} // namespace Cli
