/*
 * Tests the encrypted container against its file format: a 22-character header that reading skips,
 * 144 random bytes, then the text enciphered with RC4 under a key taken from those random bytes,
 * so a container is 166 bytes longer than its text. Two RAII helpers replace the random source
 * through SetRandomSource, and FailFileWriteStep makes a chosen file write step fail. The tests
 * cover a known-answer fixture, the key-material rule, the size limit, refusals with their
 * reasons, and that a failed write leaves the target as it was.
 */
#include "platform/Random.h"
#include "platform/TAtomicFileWriter.h"
#include "storage/EncryptedFile.h"
#include "tests/support/TRecordingUserInterface.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <numeric>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

const fs::path Fixtures = VQP_STORAGE_FIXTURES;
// 22 characters; with the 144 random bytes after it, this makes the 166-byte prefix the tests
// check.
const std::string Header = "ENCRYPTED_FILE_V_01.01";

// Reads the whole file in binary mode; a file that cannot be opened gives an empty string, which
// is why the known-answer test asserts the fixture is not empty.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file with exactly these bytes, creating it if needed.
void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Byte i is (i * 7 + 3) mod 256. For example, i = 1 gives 10, a line feed, and i = 219 gives 1536,
// a zero byte, so longer samples carry line breaks and zero bytes through the cipher.
std::string SampleText(std::size_t size)
{
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>(i * 7 + 3);
    return text;
}

// The cipher written out here on its own, to check the files against it.
std::string ReferenceRc4(const std::array<std::uint8_t, 16>& key, const std::string& text)
{
    // Key schedule: a permutation of 0 to 255, each entry swapped with the one picked by the
    // running sum of entries and key bytes, with the 16-byte key repeating.
    std::array<std::uint8_t, 256> s;
    std::iota(s.begin(), s.end(), 0);
    for (std::size_t i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % key.size()]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    // Generation: each output byte is the text byte XORed with the next keystream byte, in one
    // pass over the whole text, so the keystream never restarts.
    std::string out = text;
    for (std::size_t n = 0, i = 0, j = 0; n < out.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        out[n] = static_cast<char>(out[n] ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return out;
}

// The MD5 digest of no data: the key of a container whose selector bytes are all zero.
constexpr std::array<std::uint8_t, 16> EmptyMaterialKey = {0xd4, 0x1d, 0x8c, 0xd9, 0x8f, 0x00, 0xb2, 0x04,
                                                          0xe9, 0x80, 0x09, 0x98, 0xec, 0xf8, 0x42, 0x7e};

// Installs itself as the random source for its lifetime and fills every request with one value, so
// a container's random bytes are known in advance.
class TFixedRandomSource final : public IRandomSource {
public:
    explicit TFixedRandomSource(std::uint8_t value) : value_(value) { SetRandomSource(this); }
    // Resets the source on destruction so later tests do not draw from a destroyed object.
    ~TFixedRandomSource() override { SetRandomSource(nullptr); }
    bool Fill(std::span<std::uint8_t> bytes) override
    {
        std::fill(bytes.begin(), bytes.end(), value_);
        return true;
    }

private:
    std::uint8_t value_;
};

// Installs a source whose every request fails, to drive the path where no random bytes can be had.
class TFailingRandomSource final : public IRandomSource {
public:
    TFailingRandomSource() { SetRandomSource(this); }
    ~TFailingRandomSource() override { SetRandomSource(nullptr); }
    bool Fill(std::span<std::uint8_t>) override { return false; }
};

// The fixture container must decipher to the matching .ini fixture byte for byte.
TEST(EncryptedFile, KnownAnswerFromTheWindowsProviderDeciphers)
{
    TTextBlock block;
    ASSERT_TRUE(ReadEncryptedFile(Fixtures / "known-answer.omx", block));
    const std::string expected = ReadAll(Fixtures / "known-answer.ini");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(block.Count(), expected.size());
    // The block read here holds four bytes beyond the text; an empty container gives just those
    // four.
    EXPECT_EQ(block.Bytes().size(), expected.size() + 4);
    EXPECT_EQ(std::string(block.Text()), expected);
}

TEST(EncryptedFile, HeaderIsNotCompared)
{
    TTempDir dir;
    std::string container = ReadAll(Fixtures / "known-answer.omx");
    // All 22 header characters are overwritten and the file still reads, so the header is skipped
    // by position, not compared.
    container.replace(0, Header.size(), std::string(Header.size(), 'X'));
    WriteAll(dir / "other.omx", container);
    TTextBlock block;
    ASSERT_TRUE(ReadEncryptedFile(dir / "other.omx", block));
    EXPECT_EQ(std::string(block.Text()), ReadAll(Fixtures / "known-answer.ini"));
}

// An empty source gives only the 166-byte prefix. Reading that prefix must replace the stale block
// with an empty one.
TEST(EncryptedFile, EmptySourceGivesBareContainer)
{
    TTempDir dir;
    WriteAll(dir / "empty.ini", "");
    ASSERT_TRUE(WriteEncryptedFile(dir / "empty.ini", dir / "empty.omx"));
    const std::string container = ReadAll(dir / "empty.omx");
    EXPECT_EQ(container.size(), 166u);
    EXPECT_EQ(container.substr(0, Header.size()), Header);

    TTextBlock block = TTextBlock::WithText("stale", true);
    ASSERT_TRUE(ReadEncryptedFile(dir / "empty.omx", block));
    EXPECT_EQ(block.Count(), 0u);
    EXPECT_EQ(block.Bytes().size(), 4u);
}

TEST(EncryptedFile, EveryWritingTakesNewRandomBytes)
{
    TTempDir dir;
    const std::string text = ReadAll(Fixtures / "known-answer.ini");
    WriteAll(dir / "plain.ini", text);
    ASSERT_TRUE(WriteEncryptedFile(dir / "plain.ini", dir / "one.omx"));
    ASSERT_TRUE(WriteEncryptedFile(dir / "plain.ini", dir / "two.omx"));
    const std::string one = ReadAll(dir / "one.omx");
    const std::string two = ReadAll(dir / "two.omx");
    // Both the 144 random bytes after the header and the ciphertext from byte 166 differ between
    // two writings of one text, yet each still deciphers.
    EXPECT_NE(one.substr(Header.size(), 144), two.substr(Header.size(), 144));
    EXPECT_NE(one.substr(166), two.substr(166));
    for (const char* name : {"one.omx", "two.omx"}) {
        TTextBlock block;
        ASSERT_TRUE(ReadEncryptedFile(dir / name, block));
        EXPECT_EQ(std::string(block.Text()), text);
    }
}

class TContainerOfSize : public testing::TestWithParam<std::size_t> {};

// All-zero random bytes select no key material: the key is the digest of no data.
TEST_P(TContainerOfSize, OneKeyStreamRunsThroughTheWholeText)
{
    // Zero selector bytes mean the expected prefix is the header plus 144 zero bytes.
    TFixedRandomSource zeros(0);
    TTempDir dir;
    const std::string text = SampleText(GetParam());
    WriteAll(dir / "plain.ini", text);
    ASSERT_TRUE(WriteEncryptedFile(dir / "plain.ini", dir / "plain.omx"));
    const std::string container = ReadAll(dir / "plain.omx");
    ASSERT_EQ(container.size(), 166 + text.size());
    EXPECT_EQ(container.substr(0, 166), Header + std::string(144, '\0'));
    // Comparing against one RC4 pass over the whole text means the keystream must not restart
    // anywhere inside it. Sizes 254 to 256, 510 and 511 sit beside multiples of 256, and 5000
    // spans many of them.
    EXPECT_EQ(container.substr(166), ReferenceRc4(EmptyMaterialKey, text));

    TTextBlock block;
    ASSERT_TRUE(ReadEncryptedFile(dir / "plain.omx", block));
    EXPECT_EQ(std::string(block.Text()), text);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TContainerOfSize, testing::Values(1, 254, 255, 256, 510, 511, 5000));

TEST(EncryptedFile, KeyMaterialTakesSourceBytesOfSetSelectorBits)
{
    // Bytes 0 to 15 hold 128 selector bits and bytes 16 to 143 the 128 source bytes, filled so
    // that source byte k holds the value k. Bit b of selector byte n picks source byte 8n + b; for
    // example, bit 1 of random[1] picks byte 9.
    std::array<std::uint8_t, 144> random{};
    for (std::size_t i = 16; i < random.size(); ++i)
        random[i] = static_cast<std::uint8_t>(i - 16);
    random[0] = 0x81;  // bits 0 and 7: source bytes 0 and 7
    random[1] = 0x02;  // bit 1: source byte 9
    random[15] = 0xFF; // source bytes 120 to 127
    // One material byte per set bit, in source order.
    const std::vector<std::uint8_t> expected = {0, 7, 9, 120, 121, 122, 123, 124, 125, 126, 127};
    EXPECT_EQ(ContainerKeyMaterial(random), expected);
    random.fill(0);
    // No set bits give no material, which is the case whose key is the digest of no data.
    EXPECT_TRUE(ContainerKeyMaterial(random).empty());
}

class TShortContainer : public testing::TestWithParam<std::size_t> {};

TEST_P(TShortContainer, IsRefusedAndLeavesTheBlock)
{
    TTempDir dir;
    WriteAll(dir / "short.omx", ReadAll(Fixtures / "known-answer.omx").substr(0, GetParam()));
    TTextBlock block = TTextBlock::WithText("kept", false);
    EXPECT_FALSE(ReadEncryptedFile(dir / "short.omx", block));
    // A refusal must leave the caller's block as it was passed in, not cleared.
    EXPECT_EQ(block.Text(), "kept");
}

// Lengths 0 (empty), 21 (one short of the header), 100 (inside the random bytes) and 165 (one
// short of the full prefix).
INSTANTIATE_TEST_SUITE_P(Sizes, TShortContainer, testing::Values(0, 21, 100, 165));

// A missing file, a directory and a named pipe are each refused. The pipe is refused as not a
// regular file rather than opened and read.
TEST(EncryptedFile, MissingOrUnreadableContainerIsRefused)
{
    TTempDir dir;
    TTextBlock block = TTextBlock::WithText("kept", false);
    EXPECT_FALSE(ReadEncryptedFile(dir / "missing.omx", block));
    EXPECT_FALSE(ReadEncryptedFile(dir.Path(), block));
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(ReadEncryptedFile(dir / "pipe", block));
    EXPECT_EQ(block.Text(), "kept");
}

// Each reason quotes the path. A failed open adds the system's error text, and a file holding only
// the 22-character header counts as too short.
TEST(EncryptedFile, ReasonsNameTheFile)
{
    TTempDir dir;
    TTextBlock block;
    std::string why;
    EXPECT_FALSE(ReadEncryptedFile(dir / "missing.omx", block, &why));
    EXPECT_EQ(why, "cannot open \"" + (dir / "missing.omx").string() + "\": No such file or directory");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(ReadEncryptedFile(dir / "pipe", block, &why));
    EXPECT_EQ(why, "\"" + (dir / "pipe").string() + "\" is not a regular file");
    WriteAll(dir / "short.omx", "ENCRYPTED_FILE_V_01.01");
    EXPECT_FALSE(ReadEncryptedFile(dir / "short.omx", block, &why));
    EXPECT_EQ(why, "\"" + (dir / "short.omx").string() + "\" is too short for a configuration file");
}

// The largest container read is 1 MiB; a larger file is refused by its size,
// however large, before a byte of it is read or a block allocated for it.
TEST(EncryptedFile, ContainerAboveTheLimitIsRefusedByItsSize)
{
    TTempDir dir;
    // This text length makes the container exactly ContainerMaxFileSize long, the largest size
    // still read.
    const std::string text = SampleText(ContainerMaxFileSize - ContainerPrefixSize);
    WriteAll(dir / "plain.ini", text);
    ASSERT_TRUE(WriteEncryptedFile(dir / "plain.ini", dir / "largest.omx"));
    ASSERT_EQ(fs::file_size(dir / "largest.omx"), ContainerMaxFileSize);
    TTextBlock block;
    ASSERT_TRUE(ReadEncryptedFile(dir / "largest.omx", block));
    EXPECT_EQ(std::string(block.Text()), text);

    // One byte over the limit and 3 GiB (3 << 30) are both refused. resize_file pads the copy to
    // the size, and the reason reports that exact size.
    for (const std::uintmax_t size : {ContainerMaxFileSize + 1, std::uintmax_t{3} << 30}) {
        fs::copy_file(dir / "largest.omx", dir / "larger.omx", fs::copy_options::overwrite_existing);
        fs::resize_file(dir / "larger.omx", size);
        block = TTextBlock::WithText("kept", false);
        std::string why;
        EXPECT_FALSE(ReadEncryptedFile(dir / "larger.omx", block, &why)) << size;
        EXPECT_EQ(why, "\"" + (dir / "larger.omx").string() + "\" is " + std::to_string(size)
                           + " bytes long, too large for a configuration file (at most 1 MiB)");
        EXPECT_EQ(block.Text(), "kept");
    }
}

// A read-only target is refused with its reason and keeps its old content. A missing source
// reports the open error for the source path.
TEST(EncryptedFile, TargetThatMustNotBeReplacedIsRefusedWithItsReason)
{
    TTempDir dir;
    WriteAll(dir / "plain.ini", "[S]\r\nk=1\r\n");
    WriteAll(dir / "out.omx", "previous");
    fs::permissions(dir / "out.omx", fs::perms::owner_read);
    std::string why;
    EXPECT_FALSE(WriteEncryptedFile(dir / "plain.ini", dir / "out.omx", &why));
    EXPECT_EQ(why, "\"" + (dir / "out.omx").string() + "\" is read-only");
    EXPECT_EQ(ReadAll(dir / "out.omx"), "previous");
    EXPECT_FALSE(WriteEncryptedFile(dir / "missing.ini", dir / "new.omx", &why));
    EXPECT_EQ(why, "cannot open \"" + (dir / "missing.ini").string() + "\": No such file or directory");
}

// A kernel attribute file announces a size of a page and then ends early.
TEST(EncryptedFile, ContainerEndingBeforeItsSizeIsRefused)
{
    const fs::path attribute = "/sys/devices/system/cpu/online";
    std::error_code ec;
    // Skipped where the attribute is absent or announces no more than the 166-byte prefix, since
    // then the file would be refused as too short instead.
    if (fs::file_size(attribute, ec) <= 166 || ec)
        GTEST_SKIP() << "no attribute file announcing a page here";
    TTextBlock block = TTextBlock::WithText("kept", false);
    EXPECT_FALSE(ReadEncryptedFile(attribute, block));
    EXPECT_EQ(block.Text(), "kept");
}

// A missing source and a directory source both fail before the target is created, and neither
// shows a message, unlike the random-source failure below.
TEST(EncryptedFile, MissingSourceCreatesNothing)
{
    TTempDir dir;
    TRecordingUserInterface ui;
    EXPECT_FALSE(WriteEncryptedFile(dir / "missing.ini", dir / "out.omx"));
    EXPECT_FALSE(fs::exists(dir / "out.omx"));
    EXPECT_FALSE(WriteEncryptedFile(dir.Path(), dir / "out.omx"));
    EXPECT_FALSE(fs::exists(dir / "out.omx"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST(EncryptedFile, NoRandomBytesIsShownAndKeepsTheTarget)
{
    TTempDir dir;
    WriteAll(dir / "plain.ini", "[S]\r\nk=1\r\n");
    WriteAll(dir / "out.omx", "previous");
    TRecordingUserInterface ui;
    TFailingRandomSource failing;
    // When the random source fails, the writer shows one error message with the caption and icon
    // checked here and leaves the existing target intact.
    EXPECT_FALSE(WriteEncryptedFile(dir / "plain.ini", dir / "out.omx"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Error during CryptAcquireContext!");
    EXPECT_EQ(ui.messages[0].caption, "Errore");
    EXPECT_EQ(ui.messages[0].icon, TMessageIcon::Error);
    EXPECT_EQ(ReadAll(dir / "out.omx"), "previous");
}

TEST(EncryptedFile, FailedWritingKeepsTheTargetAtEveryStep)
{
    TTempDir dir;
    WriteAll(dir / "plain.ini", SampleText(10000));
    WriteAll(dir / "out.omx", "previous");
    // Step n makes the n-th file write step fail, and the loop raises n until a write succeeds.
    // After each failure the target must still hold its old text and the folder only its two
    // files, so no temporary file is left behind.
    unsigned step = 1;
    for (; step < 20; ++step) {
        FailFileWriteStep(step);
        if (WriteEncryptedFile(dir / "plain.ini", dir / "out.omx"))
            break;
        EXPECT_EQ(ReadAll(dir / "out.omx"), "previous") << "step " << step;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 2) << "step " << step;
    }
    // Step 0 turns the injected failure off before anything else writes.
    FailFileWriteStep(0);
    // Steps 1 to 5 must each have failed before the first success.
    EXPECT_GT(step, 5u);
    TTextBlock block;
    ASSERT_TRUE(ReadEncryptedFile(dir / "out.omx", block));
    EXPECT_EQ(std::string(block.Text()), SampleText(10000));
}

} // namespace
