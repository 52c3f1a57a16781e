/*
 * These checks run on a command's file before any connect: a source must read as a configuration
 * file, and a target needs an existing folder and a file the atomic writer may replace. Each
 * returns an empty string when the file passes, otherwise the reason.
 */
#include "tools/cli/FileChecks.h"

#include "device/ContentCheck.h"
#include "platform/TAtomicFileWriter.h"

#include <filesystem>

namespace Cli {

std::string SourceFileProblem(const std::string& path)
{
    if (path.empty())
        return "the file name is empty";
    TTextBlock block;
    std::string why;
    return ReadConfigurationFile(path, block, why) ? std::string() : why;
}

std::string TargetFileProblem(const std::string& path)
{
    if (path.empty())
        return "the file name is empty";
    // The writer would find out only when it creates its temporary file.
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare name such as "out.ini" has an empty parent, so the current folder is checked.
    if (folder.empty())
        folder = ".";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return "the folder \"" + folder.string() + "\" of \"" + path + "\" does not exist";
    std::string why;
    return TAtomicFileWriter::CanReplace(path, &why) ? std::string() : why;
}

} // namespace Cli
