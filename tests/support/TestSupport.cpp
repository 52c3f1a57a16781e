/*
 * Implements the shared test helpers: the temporary folder, the filter over recorded messages and
 * the check on mapped files.
 */
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

TTempDir::TTempDir()
{
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp fills in the six X's in place, so the
    // pattern must be a writable buffer.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vqp-test-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TTempDir::~TTempDir()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(path_, ec);
}

std::vector<TRecordedMessage> TMessageRecorder::Of(unsigned msg) const
{
    std::vector<TRecordedMessage> found;
    for (const auto& m : messages)
        if (m.msg == msg)
            found.push_back(m);
    return found;
}

bool MappedIntoThisProcess(const std::string& name)
{
    // A plain substring match on each mapping line also accepts a partial file name.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(name) != std::string::npos)
            return true;
    return false;
}
