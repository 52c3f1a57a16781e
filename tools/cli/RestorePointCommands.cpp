// Commands on the restore points kept in the user's data folder: restore-points.
#include "device/ConfigurationChanges.h"
#include "device/TRestorePoints.h"
#include "device/TSerialDataModule.h"
#include "tools/cli/Commands.h"
#include "tools/cli/TDeviceSession.h"

#include <cstdio>
#include <iostream>

namespace Cli {
namespace {

// How many values `point` holds otherwise than the ECU's: every unit of a
// model shares its folder, and the car's own points are those that differ little.
std::string DifferenceColumn(TSerialDataModule* ecu, const TRestorePoint& point)
{
    if (!ecu)
        return "-";
    std::vector<TConfigurationChange> changes;
    std::string why;
    if (!ConfigurationChanges(*ecu, point.path, changes, why))
        return "unreadable";
    return std::to_string(changes.size());
}

} // namespace

int RunRestorePoints(const Options& options, const Args& args)
{
    if (!args.empty())
        return UsageError("restore-points takes no arguments");
    const std::filesystem::path folder = TRestorePoints::Folder();
    if (folder.empty())
        return Fail("neither XDG_DATA_HOME nor HOME names a folder for restore points");
    TDeviceSession session(options);
    if (const int status = session.Open(); status != ExitOk)
        return status;
    // The ECU's values, when one answers, to count what each point changes.
    TSerialDataModule& table = session.Module();
    const bool connected = table.ConnectEcu(TSerialDataModule::UsbPort, TSerialDataModule::WithoutRestorePoint);
    if (!connected)
        std::cerr << "No ECU connected (" << table.ConnectFailure() << "): the differences are not shown.\n";
    const std::string connectedFolder =
        connected ? TRestorePoints::EcuFolder(table.Identification()).filename().string() : std::string();

    TRestorePoints::TFolderPoints all;
    std::string why;
    if (!TRestorePoints().ListAll(all, why))
        return Fail("cannot list the restore points: " + why);
    if (all.empty()) {
        std::cout << "No restore points in " << folder.string() << '\n';
        return ExitOk;
    }
    for (const auto& [model, points] : all) {
        const bool ofConnected = model == connectedFolder;
        std::cout << "ECU model " << model << (ofConnected ? " (connected):\n" : ":\n");
        std::cout << "  made                 by        differing  file\n";
        for (const TRestorePoint& point : points) {
            char line[64];
            std::snprintf(line, sizeof line, "  %s  %-9s %9s  ", RestorePointTimeText(point).c_str(),
                          std::string(RestoreReasonName(point.reason)).c_str(),
                          DifferenceColumn(ofConnected ? &table : nullptr, point).c_str());
            std::cout << line << point.path.string() << '\n';
        }
    }
    return ExitOk;
}

} // namespace Cli
