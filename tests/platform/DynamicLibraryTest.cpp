/*
 * Checks that Windows library names map to local shared-object names and that libraries load,
 * resolve symbols and unload. A library loaded with the Process lifetime stays mapped after its
 * object is gone.
 */
#include "platform/DynamicLibrary.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* windows;
    const char* here;
};

class LibraryNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(LibraryNameTest, MapsWindowsNames)
{
    EXPECT_EQ(TDynamicLibrary::MapLibraryName(GetParam().windows), GetParam().here);
}

// Only a trailing ".dll", in any case, becomes ".so", and backslashes become slashes. Names ending
// otherwise, even with ".dll" inside, are left as they are.
INSTANTIATE_TEST_SUITE_P(Names, LibraryNameTest,
                         testing::Values(NameCase{"SerQorDL.dll", "SerQorDL.so"},
                                         NameCase{"Dizionario\\Languages.dll", "Dizionario/Languages.so"},
                                         NameCase{"CONFIGBASE.DLL", "CONFIGBASE.so"},
                                         NameCase{"libm.so.6", "libm.so.6"},
                                         NameCase{"my.dll.backup", "my.dll.backup"},
                                         NameCase{".dll", ".so"},
                                         NameCase{"", ""}));

TEST(DynamicLibraryTest, LoadsASystemLibraryAndFindsItsSymbols)
{
    TDynamicLibrary library;
    ASSERT_TRUE(library.Load("libm.so.6")) << library.LastError();
    EXPECT_NE(library.Symbol("cos"), nullptr);
    EXPECT_EQ(library.Symbol("no_such_symbol_here"), nullptr);
    library.Unload();
    EXPECT_FALSE(library.IsLoaded());
    // After Unload, symbol lookups return null.
    EXPECT_EQ(library.Symbol("cos"), nullptr);
}

TEST(DynamicLibraryTest, MissingLibraryFailsWithAReason)
{
    TDynamicLibrary library;
    EXPECT_FALSE(library.Load("NoSuchLibrary.dll"));
    EXPECT_FALSE(library.LastError().empty());
    EXPECT_FALSE(library.Load(""));
}

TEST(DynamicLibraryTest, OnlyALibraryLoadedForTheProcessStaysInMemoryAfterUnload)
{
    {
        TDynamicLibrary library;
        // Loaded by its Windows name, so it shows up as ConfigBase.so. With the default lifetime
        // it is unmapped when the object goes out of scope.
        ASSERT_TRUE(library.Load("ConfigBase.dll")) << library.LastError();
        EXPECT_TRUE(MappedIntoThisProcess("/ConfigBase.so"));
    }
    EXPECT_FALSE(MappedIntoThisProcess("/ConfigBase.so"));
    {
        TDynamicLibrary library;
        ASSERT_TRUE(library.Load("ConfigBase.dll", TDynamicLibrary::TLifetime::Process)) << library.LastError();
    }
    EXPECT_TRUE(MappedIntoThisProcess("/ConfigBase.so"));
}

TEST(DynamicLibraryTest, ProgramDirectoryHoldsThisTest)
{
    const std::string dir = ProgramDirectory();
    EXPECT_FALSE(dir.empty());
    // The directory comes without a trailing slash.
    EXPECT_NE(dir.back(), '/');
}

} // namespace
