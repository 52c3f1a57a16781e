// The binary spelling of stored forms: exact bytes, value tags, round trips
// and damaged data.
#include "platform/BinaryForm.h"
#include "platform/Extended80.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

// Copies the characters as bytes, without a terminating zero.
TBytes Bytes(const std::string& s)
{
    return TBytes(s.begin(), s.end());
}

TBytes Concat(std::initializer_list<TBytes> parts)
{
    TBytes out;
    for (const TBytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Uses EXPECT rather than ASSERT, so a failed format is reported and the test goes on with
// whatever data holds.
TBytes Format(const TFormObject& form)
{
    TBytes data;
    std::string error;
    EXPECT_TRUE(FormatBinaryForm(form, data, error)) << error;
    return data;
}

TFormObject OneProperty(TFormValue value)
{
    TFormObject form;
    form.className = "TB";
    form.name = "A";
    form.properties = {{"P", std::move(value)}};
    return form;
}

// The bytes of a form "object A: TB" with one property P.
TBytes OnePropertyBytes(const TBytes& value)
{
    // Each name is preceded by its length byte (2 for "TB", 1 for "A" and "P"). The two closing
    // zeros end first the property list, then the list of children.
    return Concat({Bytes("TPF0"), {2}, Bytes("TB"), {1}, Bytes("A"), {1}, Bytes("P"), value, {0, 0}});
}

TEST(BinaryForm, WritesTheToolkitsLayout)
{
    TFormObject form;
    form.className = "TQorNumber";
    form.name = "N";
    form.properties = {{"DataMask", TFormValue::Integer(7)},
                       {"Coeffs", TFormValue::List({TFormValue::Float(1.0)})}};
    TFormObject child;
    child.className = "TX";
    child.name = "C";
    form.children = {child};
    const TExtended80 one = DoubleToExtended(1.0);
    // A list is tag 0x01, its items, then 0x00. The float item is tag 0x05 followed by the bytes
    // of one. After the properties' closing 0, the child appears with its own two closing zeros,
    // and a final 0 ends the children.
    const TBytes expected = Concat({Bytes("TPF0"), {10}, Bytes("TQorNumber"), {1}, Bytes("N"),
                                    {8}, Bytes("DataMask"), {0x02, 7},
                                    {6}, Bytes("Coeffs"), {0x01, 0x05}, TBytes(one.begin(), one.end()), {0x00},
                                    {0x00},
                                    {2}, Bytes("TX"), {1}, Bytes("C"), {0x00, 0x00},
                                    {0x00}});
    EXPECT_EQ(Format(form), expected);
}

struct TTagCase {
    const char* name;
    TFormValue value;
    TBytes bytes;
};

void PrintTo(const TTagCase& c, std::ostream* os)
{
    *os << c.name;
}

class BinaryValue : public testing::TestWithParam<TTagCase> {};

// Checks both directions: formatting yields the bytes, and parsing those bytes yields the same
// form.
TEST_P(BinaryValue, HasItsTagBothWays)
{
    const TBytes data = OnePropertyBytes(GetParam().bytes);
    EXPECT_EQ(Format(OneProperty(GetParam().value)), data);
    TFormObject form;
    std::string error;
    ASSERT_TRUE(ParseBinaryForm(data, form, error)) << error;
    EXPECT_EQ(form, OneProperty(GetParam().value));
}

// Integers take the smallest width that holds them, little-endian: -128 fits one byte, 128 needs
// two (80 00), and -129 is 7F FF. "s" takes a one-byte length, while text with bytes above 0x7F
// takes another tag and a four-byte length. A set ends with a zero-length name.
INSTANTIATE_TEST_SUITE_P(
    Tags, BinaryValue,
    testing::Values(
        TTagCase{"Int8", TFormValue::Integer(-128), {0x02, 0x80}},
        TTagCase{"Int16", TFormValue::Integer(128), {0x03, 0x80, 0x00}},
        TTagCase{"Int16Negative", TFormValue::Integer(-129), {0x03, 0x7F, 0xFF}},
        TTagCase{"Int32", TFormValue::Integer(40000), {0x04, 0x40, 0x9C, 0x00, 0x00}},
        TTagCase{"Int64", TFormValue::Integer(1LL << 40), {0x13, 0, 0, 0, 0, 0, 1, 0, 0}},
        TTagCase{"Extended", TFormValue::Float(1275.0), {0x05, 0, 0, 0, 0, 0, 0, 0x60, 0x9F, 0x09, 0x40}},
        TTagCase{"ShortString", TFormValue::String("s"), {0x06, 1, 's'}},
        TTagCase{"Utf8String", TFormValue::String("\xC2\xB0" "C"), {0x14, 3, 0, 0, 0, 0xC2, 0xB0, 'C'}},
        TTagCase{"Identifier", TFormValue::Identifier("ttFormula"),
                 Concat({{0x07, 9}, Bytes("ttFormula")})},
        TTagCase{"False", TFormValue::Boolean(false), {0x08}},
        TTagCase{"True", TFormValue::Boolean(true), {0x09}},
        TTagCase{"Nil", TFormValue::Nil(), {0x0D}},
        TTagCase{"Set", TFormValue::Set({"a", "bc"}), {0x0B, 1, 'a', 2, 'b', 'c', 0}},
        TTagCase{"EmptyList", TFormValue::List({}), {0x01, 0x00}},
        TTagCase{"NestedList", TFormValue::List({TFormValue::Integer(0), TFormValue::List({})}),
                 {0x01, 0x02, 0x00, 0x01, 0x00, 0x00}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(BinaryForm, LongStringsTakeAFourByteLength)
{
    const std::string text(300, 'x');
    const TBytes data = Format(OneProperty(TFormValue::String(text)));
    // 300 is 0x012C, stored little-endian as 2C 01 00 00.
    const TBytes expected = OnePropertyBytes(Concat({{0x0C, 0x2C, 0x01, 0, 0}, Bytes(text)}));
    EXPECT_EQ(data, expected);
    TFormObject form;
    std::string error;
    ASSERT_TRUE(ParseBinaryForm(data, form, error)) << error;
    EXPECT_EQ(form.properties[0].value.text, text);
}

TEST(BinaryForm, EightBitStringsAreLatin1)
{
    TFormObject form;
    std::string error;
    // Each byte of an eight-bit string is read as Latin-1, so 0xB0 comes back as the UTF-8 pair C2
    // B0.
    ASSERT_TRUE(ParseBinaryForm(OnePropertyBytes({0x06, 2, 0xB0, 'C'}), form, error)) << error;
    EXPECT_EQ(form.properties[0].value.text, "\xC2\xB0" "C");
}

TEST(BinaryForm, NamesLongerThan255BytesAreRefused)
{
    TFormObject form = OneProperty(TFormValue::Identifier(std::string(256, 'i')));
    // Prefilled so the check can show that a refused format leaves the output untouched. A
    // 256-byte name cannot fit a one-byte length.
    TBytes data{1, 2, 3};
    std::string error;
    EXPECT_FALSE(FormatBinaryForm(form, data, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(data, (TBytes{1, 2, 3}));
}

TEST(BinaryForm, EveryTruncationIsRefused)
{
    // A float, a string, a set and a child with a four-byte integer, so the cut-offs fall inside
    // every kind of value.
    TFormObject form = OneProperty(
        TFormValue::List({TFormValue::Float(97.578), TFormValue::String("CONFIGURAZIONE"), TFormValue::Set({"a"})}));
    TFormObject child;
    child.className = "TChild";
    child.name = "Child";
    child.properties = {{"Tag", TFormValue::Integer(100000)}};
    form.children = {child};
    const TBytes data = Format(form);
    // Every prefix fails with a message, from empty input up to one byte short; only the whole
    // data parses back equal.
    for (std::size_t n = 0; n < data.size(); ++n) {
        TFormObject parsed;
        std::string error;
        EXPECT_FALSE(ParseBinaryForm(std::span(data.data(), n), parsed, error)) << n;
        EXPECT_FALSE(error.empty()) << n;
    }
    TFormObject parsed;
    std::string error;
    ASSERT_TRUE(ParseBinaryForm(data, parsed, error)) << error;
    EXPECT_EQ(parsed, form);
}

struct TDamage {
    const char* name;
    TBytes data;
    const char* message;
};

void PrintTo(const TDamage& c, std::ostream* os)
{
    *os << c.name;
}

class BinaryFormDamage : public testing::TestWithParam<TDamage> {};

TEST_P(BinaryFormDamage, IsRefused)
{
    TFormObject form;
    std::string error;
    EXPECT_FALSE(ParseBinaryForm(GetParam().data, form, error));
    // Only a part of the message is required, so the wording around it may change.
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BinaryFormDamage,
    testing::Values(TDamage{"NoSignature", Bytes("TPF1\x02TB\x01" "A\0\0"), "not a binary form"},
                    TDamage{"UnknownTag", OnePropertyBytes({0x10}), "unknown value tag 16"},
                    TDamage{"NoClassName", Concat({Bytes("TPF0"), {0, 1}, Bytes("A"), {0, 0}}), "without a class"},
                    TDamage{"TrailingBytes", Concat({OnePropertyBytes({0x02, 1}), {0}}), "after the end"},
                    TDamage{"DeepLists", Concat({Bytes("TPF0"), {2}, Bytes("TB"), {1}, Bytes("A"), {1},
                                                 Bytes("P"), TBytes(100, 0x01)}),
                            "nested too deeply"}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
