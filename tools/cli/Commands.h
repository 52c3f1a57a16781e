// The commands of vqp418-cli, each run with the global options and its own arguments.
#pragma once

#include "tools/cli/CliCommon.h"

namespace Cli {

// Each command returns the process exit status: ExitOk on success, otherwise the status of the
// usage error or failure it reports.
int RunLink(const Options& options, const Args& args);
int RunPeek(const Options& options, const Args& args);
int RunPoke(const Options& options, const Args& args);
// decrypt and encrypt ignore the global options and never open the ECU link.
int RunDecrypt(const Options& options, const Args& args);
int RunEncrypt(const Options& options, const Args& args);
int RunRead(const Options& options, const Args& args);
int RunGet(const Options& options, const Args& args);
int RunSet(const Options& options, const Args& args);
int RunSave(const Options& options, const Args& args);
int RunLoad(const Options& options, const Args& args);
int RunShow(const Options& options, const Args& args);
int RunParameters(const Options& options, const Args& args);
int RunLive(const Options& options, const Args& args);
int RunErase(const Options& options, const Args& args);
int RunRestorePoints(const Options& options, const Args& args);
// diff exits 0 when nothing differs, 1 when something does and 2 on trouble, apart from usage
// errors.
int RunDiff(const Options& options, const Args& args);

} // namespace Cli
