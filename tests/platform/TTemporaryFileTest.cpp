/*
 * Tests TTemporaryFile with TMPDIR pointed at a fresh folder by TTemporaryFolder. Create makes an
 * empty file named with the given prefix, two files get different names, the file is gone once its
 * object is, and Create fails with an empty Path when the folder is missing.
 */
#include "platform/TTemporaryFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Points TMPDIR at a folder of the test's own for its lifetime.
class TTemporaryFolder {
public:
    TTemporaryFolder()
    {
        const char* old = std::getenv("TMPDIR");
        if (old)
            saved_ = old;
        hadOld_ = old != nullptr;
        // dir is built before this body runs, so its path exists to export; the old value, or its
        // absence, is kept for the destructor.
        setenv("TMPDIR", dir.Path().c_str(), 1);
    }
    ~TTemporaryFolder()
    {
        if (hadOld_)
            setenv("TMPDIR", saved_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    TTempDir dir;

private:
    std::string saved_;
    bool hadOld_ = false;
};

TEST(TTemporaryFile, CreatesAnEmptyFileWithThePrefixInTheTemporaryFolder)
{
    TTemporaryFolder tmp;
    std::filesystem::path created;
    {
        TTemporaryFile file;
        ASSERT_TRUE(file.Create("_74"));
        created = file.Path();
        EXPECT_EQ(created.parent_path(), tmp.dir.Path());
        // rfind from position 0 can only match at the start, so this is a prefix check.
        EXPECT_EQ(created.filename().string().rfind("_74", 0), 0u);
        EXPECT_EQ(std::filesystem::file_size(created), 0u);
    }
    EXPECT_FALSE(std::filesystem::exists(created));
}

TEST(TTemporaryFile, TwoFilesGetTwoNames)
{
    TTemporaryFolder tmp;
    TTemporaryFile a, b;
    ASSERT_TRUE(a.Create("_74"));
    ASSERT_TRUE(b.Create("_74"));
    EXPECT_NE(a.Path(), b.Path());
}

TEST(TTemporaryFile, FailsWithoutTheFolder)
{
    TTemporaryFolder tmp;
    // Overrides the folder inside the test; the guard still restores the original value at the
    // end.
    setenv("TMPDIR", (tmp.dir / "missing").c_str(), 1);
    TTemporaryFile file;
    EXPECT_FALSE(file.Create("_74"));
    EXPECT_TRUE(file.Path().empty());
}

} // namespace
