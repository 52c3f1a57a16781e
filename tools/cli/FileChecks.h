// The checks of a command's file before it connects to the ECU, so that a
// mistyped name fails at once. Each reason names the file.
#pragma once

#include <string>

namespace Cli {

// Empty when `path` names a configuration file that can be read; otherwise why not.
std::string SourceFileProblem(const std::string& path);
// Empty when a configuration file can be written at `path`, new or
// replacing a file that may be replaced; otherwise why not.
std::string TargetFileProblem(const std::string& path);

} // namespace Cli
