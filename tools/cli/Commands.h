// The commands of vqp418-cli, each run with the global options and its own arguments.
#pragma once

#include "tools/cli/CliCommon.h"

namespace Cli {

int RunLink(const Options& options, const Args& args);
int RunPeek(const Options& options, const Args& args);
int RunPoke(const Options& options, const Args& args);
int RunDecrypt(const Options& options, const Args& args);
int RunEncrypt(const Options& options, const Args& args);

} // namespace Cli
