/*
 * Tests TMemIniData, which parses a TTextBlock into a list of INI lines and serves reads and
 * writes against that list. It writes the list back to the block with UpdateFile or to a file with
 * SaveToFile. The parse table shows the normalising rules. Later tests cover lookup of the first
 * of repeated names, case sensitivity, typed values and the block's byte layout, and
 * FailFileWriteStep checks that a failed save leaves the old file at each step tried.
 */
#include "platform/Locale.h"
#include "platform/TAtomicFileWriter.h"
#include "storage/TMemIniData.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

using namespace std::string_literals;
using Lines = std::vector<std::string>;

namespace {

// Whole file as bytes; empty if it cannot be opened.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TParseCase {
    const char* name;
    std::string text;
    Lines expected;
};

void PrintTo(const TParseCase& c, std::ostream* os)
{
    *os << c.name;
}

class TMemIniParse : public testing::TestWithParam<TParseCase> {};

TEST_P(TMemIniParse, StoresTheLinesTheRulesKeep)
{
    TTextBlock block = TTextBlock::WithText(GetParam().text, false);
    TMemIniData ini(block);
    EXPECT_EQ(ini.GetStrings(), GetParam().expected);
}

// Each stored section ends with one empty line. Lines are trimmed of blanks and control characters
// at both ends and a name is trimmed before its '=', but the value keeps its leading blanks, as in
// key=\t v a l. Comments start with ';' after trimming, text before the first header is dropped, a
// bracket line without ']' is ordinary, and a zero byte ends the text.
INSTANTIATE_TEST_SUITE_P(
    Texts, TMemIniParse,
    testing::Values(
        TParseCase{"BlanksAroundEqualsAndComment", "[A]\r\nk = 5\r\n; a comment\r\n", {"[A]", "k= 5", ""}},
        TParseCase{"LinesBeforeFirstHeaderDropped", "x=1\r\nloose\r\n[S]\r\ny=2\r\n", {"[S]", "y=2", ""}},
        TParseCase{"HeaderWithInnerBlanks", "[  Sec Name \t]\r\nk=v\r\n", {"[Sec Name]", "k=v", ""}},
        TParseCase{"BracketLineWithoutClosingIsOrdinary", "[S]\r\n[broken\r\n[x=1\r\n",
                   {"[S]", "[broken", "[x=1", ""}},
        TParseCase{"TwoHeadersOfOneName", "[A]\r\nk=1\r\n[a]\r\nk=2\r\n", {"[A]", "k=1", "", "[a]", "k=2", ""}},
        TParseCase{"EveryLineBreakKind", "[S]\ra=1\nb=2\r\nc=3", {"[S]", "a=1", "b=2", "c=3", ""}},
        TParseCase{"ZeroByteEndsTheText", "[S]\r\na=1\r\n\0b=2\r\n"s, {"[S]", "a=1", ""}},
        TParseCase{"ControlCharactersTrimmed", "\t [S] \x01\r\n\t key\t=\t v a l \x1f \r\n",
                   {"[S]", "key=\t v a l", ""}},
        TParseCase{"LineWithoutEqualsKeptTrimmed", "[S]\r\n  just text  \r\n", {"[S]", "just text", ""}},
        TParseCase{"EmptyNameAndEmptySection", "[]\r\n = v\r\n", {"[]", "= v", ""}},
        TParseCase{"IndentedCommentsDropped", "[S]\r\n   ; note\r\n;x=1\r\nk=v;not a comment\r\n",
                   {"[S]", "k=v;not a comment", ""}},
        TParseCase{"EmptyText", "", {}}),
    [](const testing::TestParamInfo<TParseCase>& param) { return param.param.name; });

// Section and key compare without case. The value is everything after the first '=', so url=a=b
// stays whole and ' 5' keeps its blank.
TEST(TMemIniData, ReadsValueAfterFirstEqualsWithoutRegardToCase)
{
    TTextBlock block = TTextBlock::WithText("[A]\r\nk = 5\r\nurl=a=b\r\n", false);
    TMemIniData ini(block);
    EXPECT_EQ(ini.ReadString("a", "K", "missing"), " 5");
    EXPECT_EQ(ini.ReadString("A", "url", ""), "a=b");
    EXPECT_EQ(ini.ReadString("A", "nothing", "missing"), "missing");
    EXPECT_EQ(ini.ReadString("B", "k", "missing"), "missing");
}

TEST(TMemIniData, NullOrEmptyBlockGivesEmptyStore)
{
    TTextBlock null;
    TMemIniData fromNull(null);
    TTextBlock empty = TTextBlock::WithText("", true);
    TMemIniData fromEmpty(empty);
    // A default block and an empty text both give no lines, and ReadSections clears the caller's
    // list rather than appending to it.
    for (TMemIniData* ini : {&fromNull, &fromEmpty}) {
        Lines sections{"stale"};
        ini->ReadSections(sections);
        EXPECT_TRUE(sections.empty());
        EXPECT_TRUE(ini->GetStrings().empty());
    }
}

TEST(TMemIniData, RepeatedSectionsAndKeysShowOnlyTheFirst)
{
    TTextBlock block = TTextBlock::WithText("[A]\r\nk=1\r\nk=2\r\n[a]\r\nk=3\r\nj=4\r\n", false);
    TMemIniData ini(block);
    // Lookups stop at the first match: with [A] before [a] and k=1 before k=2, reads see k=1 and
    // find no j.
    EXPECT_EQ(ini.ReadString("A", "k", ""), "1");
    EXPECT_EQ(ini.ReadString("A", "j", "missing"), "missing");

    // j matches the first section, which is also named a regardless of case, and is appended
    // before that section's closing empty line; k=6 replaces only the first k.
    ini.WriteString("a", "j", "5");
    ini.WriteString("A", "k", "6");
    EXPECT_EQ(ini.GetStrings(), (Lines{"[A]", "k=6", "k=2", "j=5", "", "[a]", "k=3", "j=4", ""}));

    // Removing the first k uncovers k=2, and erasing the first section uncovers [a] and its
    // values.
    ini.DeleteKey("A", "k");
    EXPECT_EQ(ini.ReadString("A", "k", ""), "2");
    ini.EraseSection("A");
    EXPECT_EQ(ini.ReadString("A", "k", ""), "3");
    EXPECT_EQ(ini.ReadString("A", "j", ""), "4");
}

TEST(TMemIniData, WriteStringReplacesTheLineOrAppends)
{
    TTextBlock block = TTextBlock::WithText("[S]\r\nk=1\r\nnote\r\n", false);
    TMemIniData ini(block);
    // The written line takes the caller's spelling, K, and the value verbatim with its blanks. A
    // new key goes after the section's last line, and a new section, even with an empty value, is
    // added at the end with its empty line.
    ini.WriteString("s", "K", " two ");
    ini.WriteString("S", "new", "3");
    ini.WriteString("T", "x", "");
    EXPECT_EQ(ini.GetStrings(), (Lines{"[S]", "K= two ", "note", "new=3", "", "[T]", "x=", ""}));
    EXPECT_EQ(ini.ReadString("S", "k", ""), " two ");
}

TEST(TMemIniData, ListsSectionsKeysAndLines)
{
    TTextBlock block = TTextBlock::WithText("[S]\r\na=1\r\nplain\r\nb = 2\r\n[T]\r\n", false);
    TMemIniData ini(block);
    Lines list{"stale"};
    // ReadSection gives one name per line, with an empty name for a line without '=' such as
    // plain. ReadSectionValues gives the stored lines, and a missing section empties either list.
    ini.ReadSections(list);
    EXPECT_EQ(list, (Lines{"S", "T"}));
    ini.ReadSection("S", list);
    EXPECT_EQ(list, (Lines{"a", "", "b"}));
    ini.ReadSectionValues("s", list);
    EXPECT_EQ(list, (Lines{"a=1", "plain", "b= 2"}));
    ini.ReadSection("missing", list);
    EXPECT_TRUE(list.empty());
    list = {"stale"};
    ini.ReadSectionValues("missing", list);
    EXPECT_TRUE(list.empty());
}

TEST(TMemIniData, ExistenceFollowsCaseSensitivity)
{
    TTextBlock block = TTextBlock::WithText("[Sec]\r\nKey=1\r\nplain\r\n[Empty]\r\n", false);
    TMemIniData ini(block);
    EXPECT_FALSE(ini.CaseSensitive());
    EXPECT_TRUE(ini.SectionExists("empty"));
    EXPECT_TRUE(ini.ValueExists("SEC", "key"));
    // A line without '=' is not a value.
    EXPECT_FALSE(ini.ValueExists("Sec", "plain"));
    EXPECT_FALSE(ini.SectionExists("Other"));

    ini.SetCaseSensitive(true);
    EXPECT_FALSE(ini.SectionExists("empty"));
    EXPECT_FALSE(ini.ValueExists("Sec", "key"));
    EXPECT_TRUE(ini.ValueExists("Sec", "Key"));
    EXPECT_EQ(ini.ReadString("sec", "Key", "missing"), "missing");
    // With case sensitivity on, writing key adds a second line beside Key.
    ini.WriteString("Sec", "key", "2");
    EXPECT_EQ(ini.ReadString("Sec", "Key", ""), "1");
    EXPECT_EQ(ini.ReadString("Sec", "key", ""), "2");

    ini.SetCaseSensitive(false);
    EXPECT_EQ(ini.ReadString("SEC", "KEY", ""), "1");
    // With case ignored again, the first match, Key=1, is the one deleted, and key=2 then shows.
    ini.DeleteKey("sec", "KEY");
    EXPECT_EQ(ini.ReadString("SEC", "KEY", ""), "2");
}

TEST(TMemIniData, UpdateFileReplacesTheCallersBlock)
{
    TTextBlock block = TTextBlock::WithText("[S]\nk = v\n", false);
    TMemIniData ini(block);
    ini.WriteString("T", "n", "1");
    ini.UpdateFile();

    // UpdateFile writes a 4-byte little-endian count, the CRLF text and a zero byte into the
    // caller's block. The count excludes the zero byte: 5 + 6 + 2 + 5 + 5 + 2 = 25, or 0x19.
    const std::string text = "[S]\r\nk= v\r\n\r\n[T]\r\nn=1\r\n\r\n";
    std::string expected = "\x19\0\0\0"s + text + '\0';
    ASSERT_EQ(text.size(), 0x19u);
    const auto bytes = block.Bytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
    EXPECT_EQ(block.Count(), text.size());
    EXPECT_EQ(block.Text(), text);

    // Parsing the written block again gives the same lines.
    TMemIniData reread(block);
    EXPECT_EQ(reread.GetStrings(), ini.GetStrings());
}

TEST(TMemIniData, UpdateFileOfEmptyStoreHoldsCountZeroAndTerminator)
{
    TTextBlock block;
    TMemIniData ini(block);
    // An empty store still writes a count of zero and the terminating zero byte, five bytes in
    // all.
    ini.UpdateFile();
    const auto bytes = block.Bytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "\0\0\0\0\0"s);
}

TEST(TMemIniData, LoadValuesReturnsToTheBlock)
{
    TTextBlock block = TTextBlock::WithText("[S]\r\nk=1\r\n", false);
    TMemIniData ini(block);
    ini.WriteString("S", "k", "2");
    ini.WriteString("U", "x", "3");
    // LoadValues parses the block again, dropping writes not yet passed to UpdateFile.
    ini.LoadValues();
    EXPECT_EQ(ini.GetStrings(), (Lines{"[S]", "k=1", ""}));
    ini.Clear();
    EXPECT_TRUE(ini.GetStrings().empty());
    // SetStrings replaces the lines, and a blank before '=' still lets the key a match.
    ini.SetStrings({"[N]", "a =b"});
    EXPECT_EQ(ini.ReadString("n", "a", ""), "b");
}

TEST(TMemIniData, TypedValuesTravelAsText)
{
    // Typed writes store text. Floats take the overridden comma, reads accept either separator and
    // $ hexadecimal, and text that does not parse gives the default.
    SetDecimalSeparatorOverride(',');
    TTextBlock block = TTextBlock::WithText("[S]\r\nhex=$1F\r\ndot=2.5\r\nbad=1x\r\n", false);
    TMemIniData ini(block);
    ini.WriteFloat("S", "f", -0.25);
    ini.WriteInteger("S", "i", -7);
    ini.WriteBool("S", "b", true);
    EXPECT_EQ(ini.ReadString("S", "f", ""), "-0,25");
    EXPECT_EQ(ini.ReadFloat("S", "f", 0), -0.25);
    EXPECT_EQ(ini.ReadFloat("S", "dot", 0), 2.5);
    EXPECT_EQ(ini.ReadFloat("S", "bad", 9), 9);
    EXPECT_EQ(ini.ReadInteger("S", "i", 0), -7);
    EXPECT_EQ(ini.ReadInteger("S", "hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("S", "bad", 4), 4);
    EXPECT_TRUE(ini.ReadBool("S", "b", false));
    EXPECT_FALSE(ini.ReadBool("S", "missing", false));
    // Reset by hand because this test has no TearDown.
    SetDecimalSeparatorOverride('\0');
}

TEST(TMemIniData, SaveToFileWritesTheLinesWithCrLf)
{
    TTempDir dir;
    const auto path = dir / "plain.ini";
    std::ofstream(path) << "old content";
    TTextBlock block = TTextBlock::WithText("[S]\nk=1\n[T]\n", false);
    TMemIniData ini(block);
    // Each line is written with CRLF over the old content; a path whose folder does not exist
    // fails.
    ASSERT_TRUE(ini.SaveToFile(path));
    EXPECT_EQ(ReadAll(path), "[S]\r\nk=1\r\n\r\n[T]\r\n\r\n");
    EXPECT_FALSE(ini.SaveToFile(dir / "missing" / "plain.ini"));
}

TEST(TMemIniData, FailedSaveKeepsTheOldFileAtEveryStep)
{
    TTempDir dir;
    const auto path = dir / "plain.ini";
    std::ofstream(path) << "old content";
    TTextBlock block = TTextBlock::WithText("[S]\nk=1\n", false);
    TMemIniData ini(block);
    unsigned step = 1;
    // Same failure loop as the container writer. Steps 1 to 3 must fail, each leaving the old
    // content and only the one file in the folder.
    for (; step < 10; ++step) {
        FailFileWriteStep(step);
        if (ini.SaveToFile(path))
            break;
        EXPECT_EQ(ReadAll(path), "old content") << "step " << step;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "step " << step;
    }
    FailFileWriteStep(0);
    EXPECT_GT(step, 3u);
    EXPECT_EQ(ReadAll(path), "[S]\r\nk=1\r\n\r\n");
}

} // namespace
