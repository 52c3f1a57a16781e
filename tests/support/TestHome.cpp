/*
 * Gives each test the same fixed folders under the build's test home, overwriting any values
 * already set in the environment.
 */
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <string>

void UseTestHome()
{
    const std::string home = VQP_TEST_HOME;
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("TMPDIR", (home + "/tmp").c_str(), 1);
}
