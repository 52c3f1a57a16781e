/*
 * Tests TSettingsStore, which keeps each backslash-separated key as one text file in a folder,
 * with a .lock file beside it, holding lines such as "Name"=dword:00000002 or "Name"="text". The
 * tests cover how key paths map to file names and which folder is the default. They also cover
 * opening with and without creation, typed string and 32-bit values with case-insensitive names,
 * whole-file replacement without leftovers, two processes writing at once, damaged or foreign
 * files, and failures part way through a write. Each fixture test gets its own temporary folder,
 * and most checks reopen the key through a second store so the values come from disk.
 */
#include "storage/TSettingsStore.h"

#include "platform/TAtomicFileWriter.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <iterator>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

const std::string Key = "software\\qor srl\\VQP418";

// Returns the file's bytes unchanged; a file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& content)
{
    // Binary mode keeps bytes such as \r\n and \x00 exactly as given, so damaged files can be
    // built byte by byte.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// Sets an environment variable for the life of the object.
class TScopedEnv {
public:
    // A null value unsets the variable; the previous value, if any, is kept in old_ and put back
    // by the destructor.
    TScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~TScopedEnv()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // Copying is deleted because two copies would each restore the variable on destruction.
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object, as string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

struct KeyFileCase {
    const char* keyPath;
    const char* fileName; // empty: no file
};

// Lets gtest show the key path in test names and failures instead of the struct's raw bytes.
void PrintTo(const KeyFileCase& c, std::ostream* os)
{
    *os << '"' << c.keyPath << '"';
}

class SettingsKeyFileTest : public testing::TestWithParam<KeyFileCase> {};

TEST_P(SettingsKeyFileTest, MapsKeyPathToOneSafeFileName)
{
    const TSettingsStore store("/config");
    const fs::path file = store.KeyFile(GetParam().keyPath);
    // An empty fileName means the key path maps to no file at all.
    if (std::string(GetParam().fileName).empty()) {
        EXPECT_TRUE(file.empty());
    } else {
        EXPECT_EQ(file, fs::path("/config") / GetParam().fileName);
    }
}

// Example: "..\\x" splits at the backslash into ".." and "x", each '.' becomes %2e, and the
// segments are joined by '.' into "%2e%2e.x.settings"; empty segments, as in "\\a\\\\b\\", are
// dropped, and a path with none left gives an empty path.
INSTANTIATE_TEST_SUITE_P(
    Paths, SettingsKeyFileTest,
    testing::Values(KeyFileCase{"software\\qor srl\\VQP418", "software.qor%20srl.vqp418.settings"},
                    KeyFileCase{"SOFTWARE\\Qor SRL\\vqp418", "software.qor%20srl.vqp418.settings"},
                    KeyFileCase{"\\a\\\\b\\", "a.b.settings"},
                    KeyFileCase{"..\\x", "%2e%2e.x.settings"},
                    KeyFileCase{"a/../b", "a%2f%2e%2e%2fb.settings"},
                    KeyFileCase{"a.b", "a%2eb.settings"},
                    KeyFileCase{"", ""},
                    KeyFileCase{"\\\\", ""}));

// HOME is set first, so the fallback is predictable; a relative XDG_CONFIG_HOME is ignored just
// like an unset one.
TEST(SettingsFolderTest, FollowsXdgConfigHomeElseHome)
{
    const TScopedEnv home("HOME", "/home/tecnico");
    {
        const TScopedEnv config("XDG_CONFIG_HOME", "/etc/cfg");
        EXPECT_EQ(TSettingsStore::DefaultFolder(), fs::path("/etc/cfg"));
    }
    {
        const TScopedEnv config("XDG_CONFIG_HOME", "relative/cfg");
        EXPECT_EQ(TSettingsStore::DefaultFolder(), fs::path("/home/tecnico/.config"));
    }
    {
        const TScopedEnv config("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(TSettingsStore::DefaultFolder(), fs::path("/home/tecnico/.config"));
    }
}

// Members are built in declaration order, so dir must come before folder and folder before store;
// the config folder itself is not created here.
class SettingsStoreTest : public testing::Test {
protected:
    TTempDir dir;
    fs::path folder = dir / "config";
    TSettingsStore store{folder};
};

TEST_F(SettingsStoreTest, OpeningAMissingKeyCreatesItOnlyWhenAllowed)
{
    // Without creation a missing key fails, leaves the store closed and creates nothing on disk.
    EXPECT_FALSE(store.OpenKey(Key, false));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_FALSE(fs::exists(store.KeyFile(Key)));

    ASSERT_TRUE(store.OpenKey(Key, true));
    EXPECT_TRUE(fs::is_regular_file(store.KeyFile(Key)));

    // A second store finds the key, so its existence lies in the file, not in the first store's
    // memory.
    TSettingsStore other(folder);
    EXPECT_TRUE(other.OpenKey(Key, false));
}

TEST_F(SettingsStoreTest, MissingValuesAndValuesOfTheOtherTypeAreNotRead)
{
    ASSERT_TRUE(store.OpenKey(Key, true));
    std::string text = "unchanged";
    std::int32_t number = 77;
    // Missing values fail and leave the outputs as they were, as the checks after the typed writes
    // confirm.
    EXPECT_FALSE(store.ReadString("Language", text));
    EXPECT_FALSE(store.ReadInteger("Language", number));

    ASSERT_TRUE(store.WriteString("Name", "5"));
    ASSERT_TRUE(store.WriteInteger("Language", 2));
    EXPECT_FALSE(store.ReadInteger("Name", number));
    EXPECT_FALSE(store.ReadString("Language", text));
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(number, 77);
}

TEST_F(SettingsStoreTest, ValuesSurviveInTheFileWithTheirTypes)
{
    // Quotes, backslashes, line breaks, tab, carriage return, '=', a control byte and non-ASCII
    // bytes all have to be escaped and restored exactly.
    const std::string awkward = "a \"quoted\" \\ back\nslash\ttab\r=\x01 \xC3\xA8 end";
    ASSERT_TRUE(store.OpenKey(Key, true));
    ASSERT_TRUE(store.WriteString("Text", awkward));
    ASSERT_TRUE(store.WriteString("Empty", ""));
    // A name holding a quote, '=' and a backslash checks that names are escaped as well as values.
    ASSERT_TRUE(store.WriteString("na\"me=\\", "x"));
    ASSERT_TRUE(store.WriteInteger("Min", INT32_MIN));
    ASSERT_TRUE(store.WriteInteger("Max", INT32_MAX));
    ASSERT_TRUE(store.WriteInteger("Minus", -1));

    // A fresh store reads everything back from the file, so this checks the file format, not a
    // cache.
    TSettingsStore reader(folder);
    ASSERT_TRUE(reader.OpenKey(Key, false));
    std::string text;
    std::int32_t number = 0;
    ASSERT_TRUE(reader.ReadString("Text", text));
    EXPECT_EQ(text, awkward);
    ASSERT_TRUE(reader.ReadString("Empty", text));
    EXPECT_EQ(text, "");
    ASSERT_TRUE(reader.ReadString("na\"me=\\", text));
    EXPECT_EQ(text, "x");
    ASSERT_TRUE(reader.ReadInteger("Min", number));
    EXPECT_EQ(number, INT32_MIN);
    ASSERT_TRUE(reader.ReadInteger("Max", number));
    EXPECT_EQ(number, INT32_MAX);
    ASSERT_TRUE(reader.ReadInteger("Minus", number));
    EXPECT_EQ(number, -1);
}

TEST_F(SettingsStoreTest, ValueNamesIgnoreCaseAndAWriteReplacesTheValue)
{
    ASSERT_TRUE(store.OpenKey(Key, true));
    ASSERT_TRUE(store.WriteInteger("Language", 1));
    ASSERT_TRUE(store.WriteInteger("LANGUAGE", 4));
    std::int32_t number = 0;
    ASSERT_TRUE(store.ReadInteger("language", number));
    EXPECT_EQ(number, 4);
    ASSERT_TRUE(store.WriteString("language", "now a text"));
    EXPECT_FALSE(store.ReadInteger("Language", number));
    // After the string write the file no longer holds the upper-case spelling, so the old entry
    // was replaced, not kept beside the new one.
    EXPECT_EQ(ReadFile(store.KeyFile(Key)).find("LANGUAGE"), std::string::npos);
}

// The key's file and the lock file beside it.
std::set<fs::path> KeyFiles(const TSettingsStore& store)
{
    // The lock path is the whole key file name with ".lock" appended.
    fs::path lock = store.KeyFile(Key);
    lock += ".lock";
    return {store.KeyFile(Key), lock};
}

std::set<fs::path> Entries(const fs::path& folder)
{
    std::set<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder))
        entries.insert(entry.path());
    return entries;
}

TEST_F(SettingsStoreTest, ReplacingTheFileLeavesNoTemporaryFiles)
{
    ASSERT_TRUE(store.OpenKey(Key, true));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(store.WriteInteger("Language", i));
    // After five replacements only the key file and its lock are left in the folder.
    EXPECT_EQ(Entries(folder), KeyFiles(store));
}

TEST_F(SettingsStoreTest, TwoProcessesWritingAtOnceKeepEveryValue)
{
    ASSERT_TRUE(store.OpenKey(Key, true));
    constexpr int PerProcess = 100;
    // After fork both processes run the same code below; prefix keeps their value names apart.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    const std::string prefix = child == 0 ? "Child" : "Parent";
    // Each process opens its own store after the fork, so nothing in memory is shared and each
    // write must reread the file under the lock to keep the other's values.
    TSettingsStore mine(folder);
    bool written = mine.OpenKey(Key, false);
    for (int i = 0; i < PerProcess && written; ++i)
        written = mine.WriteInteger(prefix + std::to_string(i), i);
    // _exit ends the child without running gtest's teardown or exit handlers; the exit code
    // carries its result.
    if (child == 0)
        _exit(written ? 0 : 1);

    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other process's writes";
    EXPECT_TRUE(written);
    int lost = 0;
    for (const char* name : {"Parent", "Child"})
        for (int i = 0; i < PerProcess; ++i) {
            std::int32_t value = -1;
            // A missing value or a wrong number both count as a lost write.
            if (!store.ReadInteger(name + std::to_string(i), value) || value != i)
                ++lost;
        }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(Entries(folder), KeyFiles(store));
}

TEST_F(SettingsStoreTest, DeleteValueRemovesOnlyThatValue)
{
    ASSERT_TRUE(store.OpenKey(Key, true));
    ASSERT_TRUE(store.WriteInteger("Language", 3));
    ASSERT_TRUE(store.WriteString("Port", "USB"));
    // Deletion ignores case like reads; the second delete fails because the value is already gone.
    EXPECT_TRUE(store.DeleteValue("language"));
    EXPECT_FALSE(store.DeleteValue("Language"));
    std::int32_t number = 0;
    std::string text;
    EXPECT_FALSE(store.ReadInteger("Language", number));
    ASSERT_TRUE(store.ReadString("Port", text));
    EXPECT_EQ(text, "USB");
}

TEST_F(SettingsStoreTest, AClosedStoreNeitherReadsNorWrites)
{
    std::int32_t number = 0;
    EXPECT_FALSE(store.WriteInteger("Language", 1));
    EXPECT_FALSE(store.ReadInteger("Language", number));
    EXPECT_FALSE(store.DeleteValue("Language"));
    // Failing operations on a closed store do not even create the config folder.
    EXPECT_FALSE(fs::exists(folder));
}

struct CorruptCase {
    const char* name;
    std::string content;
    std::optional<std::int32_t> language; // what can still be read
    std::optional<std::string> port;
};

void PrintTo(const CorruptCase& c, std::ostream* os)
{
    *os << c.name;
}

class CorruptSettingsTest : public testing::TestWithParam<CorruptCase> {};

// A damaged file gives the values that can still be read, never more, and
// the next write replaces it with a clean one.
TEST_P(CorruptSettingsTest, DamagedLinesCountAsMissingValues)
{
    // A parameterized test has no fixture, so it makes its own folder; the damaged file exists
    // before OpenKey, which therefore succeeds without creation.
    TTempDir dir;
    TSettingsStore store(dir.Path());
    WriteFile(store.KeyFile(Key), GetParam().content);
    ASSERT_TRUE(store.OpenKey(Key, false));

    std::int32_t language = 0;
    std::string port;
    // The read must succeed exactly when the case expects a readable value.
    ASSERT_EQ(store.ReadInteger("Language", language), GetParam().language.has_value());
    if (GetParam().language) {
        EXPECT_EQ(language, *GetParam().language);
    }
    ASSERT_EQ(store.ReadString("Port", port), GetParam().port.has_value());
    if (GetParam().port) {
        EXPECT_EQ(port, *GetParam().port);
    }

    // The write rewrites the file; a new store then sees the new value and Language readable
    // exactly as before.
    ASSERT_TRUE(store.WriteInteger("Other", 9));
    TSettingsStore reader(dir.Path());
    ASSERT_TRUE(reader.OpenKey(Key, false));
    std::int32_t other = 0;
    EXPECT_TRUE(reader.ReadInteger("Other", other));
    EXPECT_EQ(other, 9);
    EXPECT_EQ(reader.ReadInteger("Language", language), GetParam().language.has_value());
}

// The "s" suffix on the binary content makes it a std::string, so the embedded \x00 bytes are
// kept. In BadNumbers neither "dword:" with no digits nor nine hex digits is read; in
// UnknownEscape "\q" rejects the Port line while ffffffff with \r\n still reads as -1; in
// DuplicateKeepsFirst the first Language line wins and "no equals" is skipped.
INSTANTIATE_TEST_SUITE_P(
    Files, CorruptSettingsTest,
    testing::Values(
        CorruptCase{"Empty", "", {}, {}},
        CorruptCase{"Binary", "\x00\xFF\xFE garbage\x00\n\x7F"s, {}, {}},
        CorruptCase{"TruncatedInQuotes", "\"Language\"=dword:00000002\n\"Port\"=\"US", 2, {}},
        CorruptCase{"BadNumbers", "\"Language\"=dword:\n\"Language\"=dword:123456789\n\"Port\"=\"COM1\"\n",
                    {}, "COM1"},
        CorruptCase{"SignedOrTrailing", "\"Language\"=dword:-1\n\"Port\"=\"COM2\"x\n", {}, {}},
        CorruptCase{"UnknownEscapeWindowsLineEnd", "\"Port\"=\"a\\qb\"\n\"Language\"=dword:ffffffff\r\n",
                    -1, {}},
        CorruptCase{"DuplicateKeepsFirst",
                    "\"Language\"=dword:00000001\n\"language\"=dword:00000003\nno equals\n", 1, {}}),
    [](const testing::TestParamInfo<CorruptCase>& param) { return std::string(param.param.name); });

TEST_F(SettingsStoreTest, AnUnreadableKeyFileGivesNoValuesAndIsNotOverwritten)
{
    // A folder at the key file's path opens, but it can be neither read nor replaced.
    fs::create_directories(store.KeyFile(Key));
    ASSERT_TRUE(store.OpenKey(Key, true));
    std::int32_t number = 0;
    EXPECT_FALSE(store.ReadInteger("Language", number));
    EXPECT_FALSE(store.WriteInteger("Language", 1));
    EXPECT_FALSE(store.DeleteValue("Language"));
    EXPECT_TRUE(fs::is_directory(store.KeyFile(Key)));
}

TEST_F(SettingsStoreTest, AnOversizedKeyFileIsNotOursAndIsNotReplaced)
{
    ASSERT_TRUE(store.OpenKey(Key, true));
    // 2 << 20 is 2,097,152 bytes of 'x', followed by a line that looks valid; the whole file must
    // stay as it is.
    const std::string foreign = std::string(2 << 20, 'x') + "\n\"Other\"=dword:00000001\n";
    {
        std::ofstream out(store.KeyFile(Key), std::ios::binary | std::ios::trunc);
        out << foreign;
    }
    EXPECT_FALSE(store.WriteInteger("Language", 1));
    EXPECT_EQ(ReadFile(store.KeyFile(Key)), foreign);
}

TEST_F(SettingsStoreTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    ASSERT_TRUE(store.OpenKey(Key, true));
    ASSERT_TRUE(store.WriteInteger("Language", 2));
    const std::string before = ReadFile(store.KeyFile(Key));

    // A file-size limit makes the write of a long value fail half way.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // A 4096-byte soft limit is below the 10000-byte value, so the new file cannot be fully
    // written.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = store.WriteString("Long", std::string(10000, 'x'));
    // The limit is restored before any check, so gtest's own output and later tests are not
    // affected.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(store.KeyFile(Key)), before);
    EXPECT_EQ(Entries(folder), KeyFiles(store));
}

TEST_F(SettingsStoreTest, SeveralValuesAreWrittenInOneReplacement)
{
    ASSERT_TRUE(store.OpenKey(Key, true));
    // Opening, writing, flushing and renaming are four steps: a fifth would
    // be a second replacement.
    FailFileWriteStep(5);
    const bool written = store.WriteValues({{"Language", 3}, {"Port", std::string("USB")}, {"Retries", 2}});
    // The failure step is reset right after the call, so the checks and later tests write
    // normally.
    FailFileWriteStep(0);
    ASSERT_TRUE(written);
    std::int32_t number = 0;
    std::string text;
    EXPECT_TRUE(store.ReadInteger("Language", number));
    EXPECT_EQ(number, 3);
    EXPECT_TRUE(store.ReadString("Port", text));
    EXPECT_EQ(text, "USB");
}

TEST_F(SettingsStoreTest, AWriteThatChangesNothingLeavesTheFileAlone)
{
    ASSERT_TRUE(store.OpenKey(Key, true));
    ASSERT_TRUE(store.WriteInteger("Language", 3));
    // Failing the first step means any attempt to replace the file would fail, so success shows
    // the unchanged value caused no write.
    FailFileWriteStep(1);
    const bool written = store.WriteInteger("Language", 3);
    FailFileWriteStep(0);
    EXPECT_TRUE(written);
}

TEST_F(SettingsStoreTest, AReadOnlyKeyFileIsNotReplaced)
{
    ASSERT_TRUE(store.OpenKey(Key, true));
    ASSERT_TRUE(store.WriteInteger("Language", 3));
    // With only owner read permission the replacement is refused and the old value stays readable.
    fs::permissions(store.KeyFile(Key), fs::perms::owner_read);
    EXPECT_FALSE(store.WriteInteger("Language", 4));
    std::int32_t number = 0;
    EXPECT_TRUE(store.ReadInteger("Language", number));
    EXPECT_EQ(number, 3);
}

} // namespace
