/*
 * Makes an empty, uniquely named file with mkstemp, closes it at once and keeps only its path.
 * Remove unlinks it on the next Create or on destruction.
 */
#include "platform/TTemporaryFile.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

TTemporaryFile::~TTemporaryFile()
{
    Remove();
}

bool TTemporaryFile::Create(std::string_view prefix)
{
    Remove();
    const char* dir = std::getenv("TMPDIR");
    std::string name = (dir && *dir ? std::filesystem::path(dir) : std::filesystem::path("/tmp")) / prefix;
    // mkstemp replaces these six X's with the unique part.
    name += "XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return false;
    close(fd);
    path_ = name;
    return true;
}

void TTemporaryFile::Remove()
{
    if (path_.empty())
        return;
    unlink(path_.c_str());
    path_.clear();
}
