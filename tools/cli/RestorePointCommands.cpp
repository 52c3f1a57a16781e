// Commands on the restore points kept in the user's data folder: restore-points.
#include "device/TRestorePoints.h"
#include "tools/cli/Commands.h"

#include <iostream>

namespace Cli {

int RunRestorePoints(const Options&, const Args& args)
{
    if (!args.empty())
        return UsageError("restore-points takes no arguments");
    const std::filesystem::path folder = TRestorePoints::Folder();
    if (folder.empty())
        return Fail("neither XDG_DATA_HOME nor HOME names a folder for restore points");
    const auto all = TRestorePoints().ListAll();
    if (all.empty()) {
        std::cout << "No restore points in " << folder.string() << '\n';
        return ExitOk;
    }
    for (const auto& [ecu, points] : all) {
        std::cout << "ECU " << ecu << ":\n";
        for (const TRestorePoint& point : points) {
            std::string reason(RestoreReasonName(point.reason));
            reason.resize(9, ' ');
            std::cout << "  " << RestorePointTimeText(point) << "  " << reason << point.path.string() << '\n';
        }
    }
    return ExitOk;
}

} // namespace Cli
