#include "tools/cli/FileChecks.h"

#include "storage/EncryptedFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace Cli {
namespace {

// What stat or access said, as the system words it.
std::string SystemReason()
{
    return std::strerror(errno);
}

} // namespace

std::string SourceFileProblem(const std::string& path)
{
    if (path.empty())
        return "the file name is empty";
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return SystemReason();
    if (S_ISDIR(status.st_mode))
        return "it is a folder";
    if (!S_ISREG(status.st_mode))
        return "it is not a regular file";
    if (access(path.c_str(), R_OK) != 0)
        return SystemReason();
    TTextBlock block;
    if (!ReadEncryptedFile(path, block))
        return "it is not a configuration file, or it is damaged";
    return {};
}

std::string TargetFileProblem(const std::string& path)
{
    if (path.empty())
        return "the file name is empty";
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty())
        folder = ".";
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0)
        return errno == ENOENT ? "the folder \"" + folder + "\" does not exist" : SystemReason();
    if (!S_ISDIR(status.st_mode))
        return "\"" + folder + "\" is not a folder";
    if (stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return "it is a folder";
        if (!S_ISREG(status.st_mode))
            return "it is not a regular file";
        if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return "the file is read-only";
        if (access(path.c_str(), W_OK) != 0)
            return SystemReason();
    } else if (errno != ENOENT) {
        return SystemReason();
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return "the folder \"" + folder + "\" cannot be written: " + SystemReason();
    return {};
}

} // namespace Cli
