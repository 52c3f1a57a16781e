/*
 * Entry point of a non-widget test program: it moves home folders aside, then runs every test.
 */
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    UseTestHome();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
