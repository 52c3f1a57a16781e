#include "platform/TAtomicFileWriter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t EntriesIn(const fs::path& dir)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
}

TEST(TAtomicFileWriter, TargetAppearsOnlyAtCommit)
{
    TTempDir dir;
    TAtomicFileWriter writer(dir / "new.txt");
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write("hello "));
    ASSERT_TRUE(writer.Write("world"));
    EXPECT_FALSE(fs::exists(dir / "new.txt"));
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(ReadAll(dir / "new.txt"), "hello world");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(TAtomicFileWriter, ReplacementKeepsTheTargetsMode)
{
    TTempDir dir;
    const auto path = dir / "kept.txt";
    std::ofstream(path) << "old";
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    TAtomicFileWriter writer(path);
    ASSERT_TRUE(writer.Open() && writer.Write("new") && writer.Commit());
    EXPECT_EQ(ReadAll(path), "new");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(TAtomicFileWriter, UncommittedWriterLeavesNothingBehind)
{
    TTempDir dir;
    std::ofstream(dir / "old.txt") << "old";
    {
        TAtomicFileWriter writer(dir / "old.txt");
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write("partial"));
        EXPECT_EQ(EntriesIn(dir.Path()), 2u);
    }
    EXPECT_EQ(ReadAll(dir / "old.txt"), "old");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(TAtomicFileWriter, FailuresKeepTheOldFileAtEveryStep)
{
    TTempDir dir;
    const auto path = dir / "file.txt";
    std::ofstream(path) << "old";
    unsigned step = 1;
    for (; step < 10; ++step) {
        FailFileWriteStep(step);
        TAtomicFileWriter writer(path);
        const bool done = writer.Open() && writer.Write("one") && writer.Write("two") && writer.Commit();
        if (done)
            break;
        EXPECT_FALSE(writer.Write("more")) << "step " << step;
        EXPECT_FALSE(writer.Commit()) << "step " << step;
        EXPECT_EQ(ReadAll(path), "old") << "step " << step;
        EXPECT_EQ(EntriesIn(dir.Path()), 1u) << "step " << step;
    }
    FailFileWriteStep(0);
    EXPECT_EQ(step, 6u);
    EXPECT_EQ(ReadAll(path), "onetwo");
}

TEST(TAtomicFileWriter, MissingFolderOrFolderTargetFails)
{
    TTempDir dir;
    TAtomicFileWriter inMissing(dir / "missing" / "file.txt");
    EXPECT_FALSE(inMissing.Open());
    fs::create_directory(dir / "folder");
    TAtomicFileWriter overFolder(dir / "folder");
    ASSERT_TRUE(overFolder.Open());
    ASSERT_TRUE(overFolder.Write("x"));
    EXPECT_FALSE(overFolder.Commit());
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

} // namespace
