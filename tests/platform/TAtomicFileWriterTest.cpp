/*
 * Tests that TAtomicFileWriter only changes its target at Commit, after Open and any number of
 * Write calls, and that a failure at any injected step, or a writer destroyed uncommitted, leaves
 * the old file and no temporary file. A table of targets runs through the writer and through the
 * static CanReplace: plain files, links and chains of links, loops, folders, pipes, devices,
 * sockets, a missing folder and a maximal name. Each target must either be written through,
 * landing at a link's end with the link kept, or refused untouched with a message naming it.
 * WriterCallsTest swaps the writer's system calls through SetFileWriterCalls to cut writes short,
 * record the order of write, fsync and rename, and plant a file at the temporary name. Its
 * destructor puts the system's calls back.
 */
#include "platform/TAtomicFileWriter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Returns the whole file as raw bytes; a path that cannot be opened gives an empty string, because
// the iterators then meet at once.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts every entry, temporary files included, so a count above the expected one means the writer
// left something behind.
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
    // Before Commit the bytes go elsewhere, so the target name must not exist yet.
    EXPECT_FALSE(fs::exists(dir / "new.txt"));
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(ReadAll(dir / "new.txt"), "hello world");
    // One entry means the temporary file became the target by rename and nothing else stayed.
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(TAtomicFileWriter, ReplacementKeepsTheTargetsMode)
{
    TTempDir dir;
    const auto path = dir / "kept.txt";
    std::ofstream(path) << "old";
    // Gives the old file exactly owner read-write and group read; the replacement must end with
    // these same bits.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    TAtomicFileWriter writer(path);
    // && stops at the first failing call, so one assertion covers Open, Write and Commit.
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
        // While open, the temporary file sits beside the target: the old file plus one.
        EXPECT_EQ(EntriesIn(dir.Path()), 2u);
    }
    // The writer went out of scope without Commit, so the old contents and a single entry must
    // remain.
    EXPECT_EQ(ReadAll(dir / "old.txt"), "old");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(TAtomicFileWriter, FailuresKeepTheOldFileAtEveryStep)
{
    TTempDir dir;
    const auto path = dir / "file.txt";
    std::ofstream(path) << "old";
    // Each pass arms FailFileWriteStep with the next number and runs a full write; the loop ends
    // at the first pass that succeeds.
    unsigned step = 1;
    for (; step < 10; ++step) {
        FailFileWriteStep(step);
        TAtomicFileWriter writer(path);
        const bool done = writer.Open() && writer.Write("one") && writer.Write("two") && writer.Commit();
        if (done)
            break;
        // After a failure the writer stays failed: later Write and Commit calls are refused too.
        EXPECT_FALSE(writer.Write("more")) << "step " << step;
        EXPECT_FALSE(writer.Commit()) << "step " << step;
        EXPECT_EQ(ReadAll(path), "old") << "step " << step;
        EXPECT_EQ(EntriesIn(dir.Path()), 1u) << "step " << step;
    }
    FailFileWriteStep(0);
    // Passes 1 to 5 are expected to fail and pass 6 to succeed, replacing "old" with "onetwo".
    EXPECT_EQ(step, 6u);
    EXPECT_EQ(ReadAll(path), "onetwo");
}

// What a write target is, from the outside: its kind, where a link leads,
// and a regular file's bytes.
std::string Snapshot(const fs::path& path, int links = 0)
{
    // lstat, not stat, so a link is reported as a link and followed by hand, one hop per call.
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return "nothing";
    if (S_ISLNK(status.st_mode)) {
        const fs::path next = fs::read_symlink(path);
        // A loop is described by a few turns of it.
        if (links == 4)
            return "link to " + next.string();
        // A relative link is resolved against the link's own folder, as the system does.
        return "link to " + next.string() + ": "
            + Snapshot(next.is_absolute() ? next : path.parent_path() / next, links + 1);
    }
    if (S_ISREG(status.st_mode))
        return "file " + ReadAll(path);
    if (S_ISDIR(status.st_mode))
        return "folder";
    if (S_ISFIFO(status.st_mode))
        return "fifo";
    if (S_ISSOCK(status.st_mode))
        return "socket";
    // Whatever kind is left, a character or block device, is reported as a device.
    return "device";
}

// A sorted set, so the names before and after a write can be compared for new ones.
std::set<std::string> Names(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// A socket file at `path`, as a running program leaves one.
void MakeSocket(const fs::path& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, hence strictly less than its size.
    ASSERT_LT(path.string().size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, path.c_str());
    // Binding creates the socket file; closing the descriptor leaves that file in place.
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    close(fd);
}

// One kind of thing at the write target and the outcome the writer must reach for it.
struct TTargetCase {
    const char* name;
    // Makes what is at the target and answers the target's path.
    std::function<fs::path(const fs::path& dir)> prepare;
    // Empty: the write goes through; otherwise part of the refusal's reason.
    std::string refusal;
    // Where the written bytes must land, when not at the target itself.
    const char* landsIn = nullptr;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const TTargetCase& c, std::ostream* os)
{
    *os << c.name;
}

// Creates or overwrites the file with content and returns its path.
fs::path WithFile(const fs::path& dir, const char* name, const char* content)
{
    std::ofstream(dir / name) << content;
    return dir / name;
}

// The last case uses a name of exactly NAME_MAX bytes, e.g. 251 letters plus ".omx" when NAME_MAX
// is 255, and its write must still succeed.
const TTargetCase TargetCases[] = {
    {"NewFile", [](const fs::path& dir) { return dir / "new.omx"; }, ""},
    {"RegularFile", [](const fs::path& dir) { return WithFile(dir, "old.omx", "old"); }, ""},
    {"ReadOnlyFile",
     [](const fs::path& dir) {
         const fs::path file = WithFile(dir, "kept.omx", "the user's own file");
         // No write bit for anyone; the writer must refuse with "is read-only".
         fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         return file;
     },
     "is read-only"},
    {"SymlinkToFile",
     [](const fs::path& dir) {
         fs::create_directory(dir / "real");
         WithFile(dir / "real", "config.omx", "old");
         fs::create_symlink("real/config.omx", dir / "link.omx");
         return dir / "link.omx";
     },
     "", "real/config.omx"},
    {"ChainOfSymlinks",
     [](const fs::path& dir) {
         WithFile(dir, "config.omx", "old");
         // The first link is absolute and the second relative, so both forms get followed.
         fs::create_symlink(dir / "config.omx", dir / "first.omx");
         fs::create_symlink("first.omx", dir / "second.omx");
         return dir / "second.omx";
     },
     "", "config.omx"},
    {"DanglingSymlink",
     [](const fs::path& dir) {
         // The link points at a name that does not exist yet; the write must create later.omx and
         // keep the link.
         fs::create_symlink("later.omx", dir / "link.omx");
         return dir / "link.omx";
     },
     "", "later.omx"},
    {"SymlinkToReadOnlyFile",
     [](const fs::path& dir) {
         const fs::path file = WithFile(dir, "kept.omx", "the user's own file");
         // The refusal is judged on the file at the link's end, not on the link.
         fs::permissions(file, fs::perms::owner_read);
         fs::create_symlink("kept.omx", dir / "link.omx");
         return dir / "link.omx";
     },
     "is read-only"},
    {"SymlinkLoop",
     [](const fs::path& dir) {
         // Each link points at the other, so resolving never reaches a file.
         fs::create_symlink("b.omx", dir / "a.omx");
         fs::create_symlink("a.omx", dir / "b.omx");
         return dir / "a.omx";
     },
     "too many symbolic links"},
    {"Folder",
     [](const fs::path& dir) {
         fs::create_directory(dir / "folder.omx");
         return dir / "folder.omx";
     },
     "is a folder, not a regular file"},
    {"Fifo",
     [](const fs::path& dir) {
         EXPECT_EQ(mkfifo((dir / "pipe.omx").c_str(), 0666), 0);
         return dir / "pipe.omx";
     },
     "is a pipe (FIFO), not a regular file"},
    {"SymlinkToADevice",
     [](const fs::path& dir) {
         // An absolute link to the null device; the message must quote the link's destination as
         // well as the kind.
         fs::create_symlink("/dev/null", dir / "null.omx");
         return dir / "null.omx";
     },
     "(a link to \"/dev/null\") is a device, not a regular file"},
    {"Socket",
     [](const fs::path& dir) {
         MakeSocket(dir / "s.omx");
         return dir / "s.omx";
     },
     "is a socket, not a regular file"},
    {"MissingFolder", [](const fs::path& dir) { return dir / "missing" / "file.omx"; }, "does not exist"},
    {"LongestLegalName",
     [](const fs::path& dir) { return WithFile(dir, (std::string(NAME_MAX - 4, 'n') + ".omx").c_str(), "old"); },
     ""},
};

// Runs each TEST_P below once per entry of TargetCases.
class WriteTarget : public testing::TestWithParam<TTargetCase> {};

TEST_P(WriteTarget, IsWrittenThroughOrRefusedUntouched)
{
    TTempDir dir;
    const fs::path target = GetParam().prepare(dir.Path());
    // Taken before any writer work, to compare against after a refusal.
    const std::string before = Snapshot(target);
    const std::set<std::string> namesBefore = Names(dir.Path());

    TAtomicFileWriter writer(target);
    const bool opened = writer.Open();
    // Write and Commit run only after a successful Open; refusals are expected at Open itself.
    const bool written = opened && writer.Write("new") && writer.Commit();
    if (GetParam().refusal.empty()) {
        ASSERT_TRUE(written) << writer.Error();
        EXPECT_TRUE(writer.Error().empty());
        // landsIn is relative to the test folder, so the bytes are checked at the link's end file.
        const fs::path landed = GetParam().landsIn ? dir / GetParam().landsIn : target;
        EXPECT_EQ(ReadAll(landed), "new");
        if (GetParam().landsIn) {
            EXPECT_TRUE(fs::is_symlink(target)) << "the link stays a link";
            // Reading through the link gives the new bytes as well.
            EXPECT_EQ(ReadAll(target), "new");
        }
    } else {
        EXPECT_FALSE(opened);
        EXPECT_FALSE(written);
        EXPECT_NE(writer.Error().find(GetParam().refusal), std::string::npos) << writer.Error();
        // With the folder missing the message must name the folder, e.g. "missing" for
        // dir/missing/file.omx; otherwise the file's own name.
        const bool folderMissing = !fs::exists(target.parent_path());
        const std::string named = (folderMissing ? target.parent_path() : target).filename().string();
        EXPECT_NE(writer.Error().find(named), std::string::npos) << "the message names the file";
        // A refused file, link, fifo or socket is left exactly as it was.
        EXPECT_EQ(Snapshot(target), before);
    }
    // No temporary file stays behind; a new file is the only new name.
    std::set<std::string> namesAfter = Names(dir.Path());
    // The landsIn exception covers a dangling link, whose write creates the file it points to.
    for (const std::string& name : namesAfter)
        EXPECT_TRUE(namesBefore.count(name) || fs::path(dir / name) == target
                    || (GetParam().landsIn && fs::path(dir / name) == dir / GetParam().landsIn))
            << name;
}

TEST_P(WriteTarget, CanReplaceAnswersBeforeAnyWork)
{
    TTempDir dir;
    const fs::path target = GetParam().prepare(dir.Path());
    std::string why;
    // CanReplace does no writing; why receives the refusal text when it answers false.
    const bool can = TAtomicFileWriter::CanReplace(target, &why);
    // A missing folder holds nothing to replace: the writer itself reports it.
    if (GetParam().refusal.empty() || GetParam().refusal == "does not exist") {
        EXPECT_TRUE(can) << why;
        EXPECT_TRUE(why.empty());
    } else {
        EXPECT_FALSE(can);
        EXPECT_NE(why.find(GetParam().refusal), std::string::npos) << why;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, WriteTarget, testing::ValuesIn(TargetCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(TAtomicFileWriter, AFileInAFolderThatCannotBeWrittenIsRefused)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the administrator writes in any folder";
    TTempDir dir;
    fs::create_directory(dir / "closed");
    std::ofstream(dir / "closed" / "file.omx") << "old";
    // Read and search only: the file can be reached but no new name can be made beside it.
    fs::permissions(dir / "closed", fs::perms::owner_read | fs::perms::owner_exec);
    std::string why;
    EXPECT_FALSE(TAtomicFileWriter::CanReplace(dir / "closed" / "file.omx", &why));
    EXPECT_NE(why.find("cannot be written"), std::string::npos) << why;
    // Gives write permission back so the temporary folder and its file can be removed.
    fs::permissions(dir / "closed", fs::perms::owner_all);
}

// The system calls of every writer, as a test sets them, back to the
// system's own at the end of the test.
class WriterCallsTest : public testing::Test {
protected:
    // Restores the real calls even when an assertion ends the test early, since the destructor
    // always runs.
    ~WriterCallsTest() override { SetFileWriterCalls(SystemFileWriterCalls()); }

    // What the replaced calls did, in order: "write 5", "fsync 5", "rename".
    static std::vector<std::string>& Events()
    {
        // The replacement lambdas capture nothing, so they reach the log through this static; each
        // test clears it first.
        static std::vector<std::string> events;
        return events;
    }

    TTempDir dir;
};

TEST_F(WriterCallsTest, WritesCutShortStillLandEveryByteInOrder)
{
    Events().clear();
    TFileWriterCalls calls = SystemFileWriterCalls();
    // A pipe, a full disk or a signal may take fewer bytes than offered.
    calls.write = [](int fd, const void* bytes, unsigned long count) {
        Events().push_back("write");
        // Takes at most 7 bytes per call, so the writer must keep calling until every byte is
        // written.
        return static_cast<long>(::write(fd, bytes, count < 7 ? count : 7));
    };
    SetFileWriterCalls(calls);
    std::string text;
    // Builds "0,1,2,...,2999," of 13890 bytes: 20 for 0 to 9, 270 for 10 to 99, 3600 for 100 to
    // 999 and 10000 for the rest.
    for (int i = 0; i < 3000; ++i)
        text += std::to_string(i) + ",";
    TAtomicFileWriter writer(dir / "long.txt");
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write(text));
    ASSERT_TRUE(writer.Commit()) << writer.Error();
    EXPECT_EQ(ReadAll(dir / "long.txt"), text);
    // The ceiling of size over 7: every call took a full 7 bytes but the last, e.g. 13890 bytes
    // need 1985 calls.
    EXPECT_EQ(Events().size(), (text.size() + 6) / 7);
}

TEST_F(WriterCallsTest, TheNewFileIsOnDiskBeforeItTakesTheName)
{
    Events().clear();
    TFileWriterCalls calls = SystemFileWriterCalls();
    calls.write = [](int fd, const void* bytes, unsigned long count) {
        Events().push_back("write " + std::to_string(fd));
        return static_cast<long>(::write(fd, bytes, count));
    };
    calls.fsync = [](int fd) {
        Events().push_back("fsync " + std::to_string(fd));
        return ::fsync(fd);
    };
    calls.rename = [](const char* from, const char* to) {
        // The target must not have changed before the rename.
        Events().push_back(std::string("rename, target holds ") + (std::ifstream(to).get() == 'o' ? "old" : "new"));
        return std::rename(from, to);
    };
    SetFileWriterCalls(calls);
    std::ofstream(dir / "f.txt") << "old";
    TAtomicFileWriter writer(dir / "f.txt");
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write("new"));
    ASSERT_TRUE(writer.Commit()) << writer.Error();
    // Exactly one write, one fsync and one rename, in that order.
    ASSERT_EQ(Events().size(), 3u);
    // Takes the descriptor number from the write event, so fsync must be on the same descriptor
    // that was written.
    const std::string fd = Events()[0].substr(std::string("write ").size());
    EXPECT_EQ(Events()[1], "fsync " + fd);
    EXPECT_EQ(Events()[2], "rename, target holds old");
    EXPECT_EQ(ReadAll(dir / "f.txt"), "new");
}

TEST_F(WriterCallsTest, AFileAlreadyAtTheTemporaryNameIsLeftAlone)
{
    Events().clear();
    TFileWriterCalls calls = SystemFileWriterCalls();
    // Another program takes the first temporary name just before the writer.
    calls.open = [](const char* path, int flags, unsigned mode) {
        // Only on the first open: the planted file is made at the path the writer asked for, just
        // before the writer's own open of it.
        if (Events().empty()) {
            Events().push_back(path);
            const int theirs = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (theirs >= 0) {
                [[maybe_unused]] const auto written = ::write(theirs, "theirs", 6);
                ::close(theirs);
            }
        }
        return ::open(path, flags, static_cast<mode_t>(mode));
    };
    SetFileWriterCalls(calls);
    TAtomicFileWriter writer(dir / "mine.txt");
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write("mine"));
    ASSERT_TRUE(writer.Commit()) << writer.Error();
    // The writer must have used a different temporary name, so the planted file keeps its
    // contents.
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(ReadAll(Events()[0]), "theirs");
    EXPECT_EQ(ReadAll(dir / "mine.txt"), "mine");
    // Two entries: the planted file and the target.
    EXPECT_EQ(EntriesIn(dir.Path()), 2u);
}

TEST_F(WriterCallsTest, AFileInAFolderThatRefusesWritesIsRefusedForEveryUser)
{
    // The folder's answer as a read-only mount gives it to the administrator too.
    TFileWriterCalls calls = SystemFileWriterCalls();
    // Answers a write check on any folder named "closed" as a read-only file system, whatever the
    // user's rights.
    calls.access = [](const char* path, int mode) {
        if ((mode & W_OK) && fs::path(path).filename() == "closed") {
            errno = EROFS;
            return -1;
        }
        return ::access(path, mode);
    };
    SetFileWriterCalls(calls);
    fs::create_directory(dir / "closed");
    std::ofstream(dir / "closed" / "file.omx") << "old";
    std::string why;
    EXPECT_FALSE(TAtomicFileWriter::CanReplace(dir / "closed" / "file.omx", &why));
    // The message quotes the folder's path and adds the system's text for the errno.
    EXPECT_EQ(why, "the folder \"" + (dir / "closed").string() + "\" cannot be written: Read-only file system");
    TAtomicFileWriter writer(dir / "closed" / "file.omx");
    EXPECT_FALSE(writer.Open());
    // Open refuses with exactly the text that CanReplace gave.
    EXPECT_EQ(writer.Error(), why);
    EXPECT_EQ(ReadAll(dir / "closed" / "file.omx"), "old");
    // Files outside "closed" are unaffected; the why argument can be left out.
    EXPECT_TRUE(TAtomicFileWriter::CanReplace(dir / "file.omx"));
}

} // namespace
