// The text spelling of stored forms: values, objects, round trips and errors.
#include "platform/TextForm.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A parse failure is reported with the parser's error, but the form is still returned so the
// caller's check shows the mismatch.
TFormObject Parse(const std::string& text)
{
    TFormObject form;
    std::string error;
    EXPECT_TRUE(ParseTextForm(text, form, error)) << error;
    return form;
}

TFormValue ValueOf(const std::string& valueText)
{
    // Wraps one value as property P of a minimal object, so every value kind goes through the full
    // object parser.
    const TFormObject form = Parse("object A: TB\n  P = " + valueText + "\nend\n");
    // An empty value when no property was read, so the comparison fails instead of indexing past
    // the end.
    return form.properties.empty() ? TFormValue{} : form.properties[0].value;
}

struct TValueCase {
    const char* text;
    TFormValue value;
};

void PrintTo(const TValueCase& c, std::ostream* os)
{
    *os << c.text;
}

class TextValue : public testing::TestWithParam<TValueCase> {};

TEST_P(TextValue, Parses)
{
    EXPECT_EQ(ValueOf(GetParam().text), GetParam().value);
}

// $ marks hexadecimal, e.g. $FF is 255 and -$10 is -16; a whole number with a point stays a float;
// quoted parts, #codes and '+' across lines join into one string.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TextValue,
    testing::Values(TValueCase{"42", TFormValue::Integer(42)}, TValueCase{"-1", TFormValue::Integer(-1)},
                    TValueCase{"+7", TFormValue::Integer(7)}, TValueCase{"$FF", TFormValue::Integer(255)},
                    TValueCase{"-$10", TFormValue::Integer(-16)}, TValueCase{"1.0", TFormValue::Float(1.0)},
                    TValueCase{"-4.0", TFormValue::Float(-4.0)}, TValueCase{"0.00974", TFormValue::Float(0.00974)},
                    TValueCase{"1.5E-3", TFormValue::Float(0.0015)}, TValueCase{"2e3", TFormValue::Float(2000)},
                    TValueCase{"1.000000000000000000", TFormValue::Float(1.0)},
                    TValueCase{"'CONFIGURAZIONE'", TFormValue::String("CONFIGURAZIONE")},
                    TValueCase{"'it''s'", TFormValue::String("it's")}, TValueCase{"''", TFormValue::String("")},
                    TValueCase{"#176'C'", TFormValue::String("\xC2\xB0" "C")},
                    TValueCase{"'\xC2\xB0" "C'", TFormValue::String("\xC2\xB0" "C")},
                    TValueCase{"'a'#13#10'b'", TFormValue::String("a\r\nb")},
                    TValueCase{"'first ' +\n    'second'", TFormValue::String("first second")},
                    TValueCase{"ttFormula", TFormValue::Identifier("ttFormula")},
                    TValueCase{"True", TFormValue::Boolean(true)}, TValueCase{"nil", TFormValue::Nil()},
                    TValueCase{"Module.QorConnection", TFormValue::Identifier("Module.QorConnection")},
                    TValueCase{"[]", TFormValue::Set({})},
                    TValueCase{"[fsBold, fsItalic]", TFormValue::Set({"fsBold", "fsItalic"})},
                    TValueCase{"(0)", TFormValue::List({TFormValue::Integer(0)})},
                    TValueCase{"(\n  1.0\n  0.0)", TFormValue::List({TFormValue::Float(1), TFormValue::Float(0)})},
                    TValueCase{"(1 (2 'x') ())",
                               TFormValue::List({TFormValue::Integer(1),
                                                 TFormValue::List({TFormValue::Integer(2), TFormValue::String("x")}),
                                                 TFormValue::List({})})}));

TEST(TextForm, ReadsObjectsPropertiesAndChildren)
{
    const TFormObject form = Parse("object SerialDataModule: TSerialDataModule\n"
                                   "  Tag = 3\n"
                                   "  object QorConnection: TQorConnection\n"
                                   "    DllName = 'SerQorDL.dll'\n"
                                   "  end\n"
                                   "  object TIPO_ACCENSIONE: TQorNumber\n"
                                   "    DataMask = 7\n"
                                   "    Coeffs = (1.0 0.0 0.0 1.0)\n"
                                   "  end\n"
                                   "end\n");
    EXPECT_EQ(form.className, "TSerialDataModule");
    EXPECT_EQ(form.name, "SerialDataModule");
    // Tag is the top object's only property; nested objects are children, not properties.
    ASSERT_EQ(form.properties.size(), 1u);
    ASSERT_EQ(form.children.size(), 2u);
    EXPECT_EQ(form.children[0].name, "QorConnection");
    EXPECT_EQ(form.children[0].properties[0].value, TFormValue::String("SerQorDL.dll"));
    EXPECT_EQ(form.children[1].className, "TQorNumber");
    EXPECT_EQ(form.children[1].properties[1].name, "Coeffs");
    // Coeffs is the second property of the second child, after DataMask.
    EXPECT_EQ(form.children[1].properties[1].value.list.size(), 4u);
}

TEST(TextForm, WritesListsAndStringsInTheirShortForm)
{
    TFormObject form;
    form.className = "TQorNumber";
    form.name = "N";
    form.properties = {
        {"Coeffs", TFormValue::List({TFormValue::Float(0), TFormValue::Float(117000), TFormValue::Float(1),
                                     TFormValue::Float(0)})},
        {"ConversionTable", TFormValue::List({TFormValue::Integer(0)})},
        {"MeasureUnit", TFormValue::String("it's\r")},
        {"Small", TFormValue::Float(1e-20)},
        {"Options", TFormValue::Set({"a", "b"})},
        {"Flag", TFormValue::Boolean(false)},
    };
    // Whole floats keep ".0", a trailing carriage return is written outside the quotes as #13,
    // 1e-20 becomes 1.0e-20 and booleans are spelled False.
    EXPECT_EQ(FormatTextForm(form), "object N: TQorNumber\n"
                                    "  Coeffs = (0.0 117000.0 1.0 0.0)\n"
                                    "  ConversionTable = (0)\n"
                                    "  MeasureUnit = 'it''s'#13\n"
                                    "  Small = 1.0e-20\n"
                                    "  Options = [a, b]\n"
                                    "  Flag = False\n"
                                    "end\n");
}

TEST(TextForm, WrapsLongListsAndReadsThemBack)
{
    std::vector<TFormValue> items{TFormValue::Integer(48)};
    // 97 items: a leading 48, then 96 floats from -0.5 in steps of 0.001, enough to need wrapping.
    for (int i = 0; i < 96; ++i)
        items.push_back(TFormValue::Float(0.001 * i - 0.5));
    TFormObject form;
    form.className = "TQorNumber";
    form.name = "N";
    form.properties = {{"ConversionTable", TFormValue::List(items)}};
    // The same list again as a child sits one level deeper, where indentation takes more of each
    // line.
    TFormObject inner = form;
    inner.name = "Inner";
    form.children.push_back(inner);
    const std::string text = FormatTextForm(form);
    // The text ends in a newline, so the last find lands on it and start then reaches the size,
    // ending the loop.
    for (std::size_t start = 0, end = 0; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        EXPECT_LE(end - start, 104u) << text.substr(start, end - start);
    }
    // The wrapped text must still parse back to the same form.
    EXPECT_EQ(Parse(text), form);
}

TEST(TextForm, EveryValueKindSurvivesARoundTrip)
{
    TFormObject form;
    form.className = "TRoot";
    form.name = "Root";
    form.properties = {
        {"I", TFormValue::Integer(-2147483648LL)},
        {"Big", TFormValue::Integer(1LL << 40)},
        {"F", TFormValue::Float(0.1)},
        {"G", TFormValue::Float(-97.578)},
        {"S", TFormValue::String("a 'quoted'\ttext \xC2\xB0")},
        {"E", TFormValue::String("")},
        {"Id", TFormValue::Identifier("ttNonLinearTabled")},
        {"Set", TFormValue::Set({"x"})},
        {"L", TFormValue::List({TFormValue::List({}), TFormValue::Nil()})},
    };
    TFormObject child;
    child.className = "TChild";
    child.name = "Child";
    form.children = {child, child};
    form.children[1].name = "Other";
    EXPECT_EQ(Parse(FormatTextForm(form)), form);
}

struct TBadText {
    const char* name;
    const char* text;
    const char* message;
};

void PrintTo(const TBadText& c, std::ostream* os)
{
    *os << c.name;
}

class TextFormError : public testing::TestWithParam<TBadText> {};

TEST_P(TextFormError, IsReportedWithItsLine)
{
    TFormObject form;
    // A failed parse must leave the output object as it was.
    form.name = "unchanged";
    std::string error;
    EXPECT_FALSE(ParseTextForm(GetParam().text, form, error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    EXPECT_EQ(form.name, "unchanged");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFormError,
    testing::Values(TBadText{"Empty", "", "line 1: expected 'object'"},
                    TBadText{"NoColon", "object A TB\nend\n", "line 1: expected ':'"},
                    TBadText{"NoEnd", "object A: TB\n  P = 1\n", "line 3: expected 'end'"},
                    TBadText{"NoValue", "object A: TB\n  P =\nend\n", "line 3: expected a value"},
                    TBadText{"NoEquals", "object A: TB\n  P 1\nend\n", "line 2: expected '='"},
                    TBadText{"OpenString", "object A: TB\n  P = 'abc\nend\n", "line 2: unterminated string"},
                    TBadText{"OpenList", "object A: TB\n  P = (1 2\nend\n", "expected"},
                    TBadText{"BadNumber", "object A: TB\n  P = 1.2.3\nend\n", "line 2: bad number"},
                    TBadText{"BadCharacter", "object A: TB\n  P = #\nend\n", "line 2: bad character code"},
                    TBadText{"Trailing", "object A: TB\nend\nobject B: TB\nend\n", "line 3: expected the end"},
                    TBadText{"DeepLists", "object A: TB\n  P = ((((((((((((((((((((((((((((((((((((((((((((((((("
                                          "(((((((((((((((((((((((((((((((((((((((((((((((((((\nend\n",
                              "nested too deeply"}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
