// Vectors and matrices read from and written to stored forms: their shape,
// type and indices, and the DefaultValue list through the text and the
// binary form.
#include "params/ParamClasses.h"
#include "params/TQorMatrix.h"
#include "params/TQorVector.h"
#include "platform/FormStreaming.h"
#include "platform/TextForm.h"
#include "tests/params/ParamTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each DefaultValue list starts with its counts. A vector gives the element count first. A matrix
// gives the row count, then the column count, then the values row after row: MAPPA's (2 3 ...)
// holds six values, so GetDefValue(1, 0) is the fourth, 110.
const char* const MapForm = R"(object Module: TComponent
  object ASSE_GIRI: TQorVector
    SerialCode = 1
    Transformation = ttFormula
    MeasureUnit = 'RPM'
    ArrayDimension = 5
    RowIndex = -1
    ColIndex = -1
    FileSection = 'MAPPA'
    FileKeyName = 'GIRI'
    Coeffs = (100.0 0.0 0.0 1.0)
    ConversionTable = (0)
    DefaultValue = (5 1000.0 2000.0 3000.0 4500.0 6000.0)
  end
  object RIGA_MAPPA: TQorVector
    SerialCode = 3
    ArrayDimension = 3
    Type = vtMatrixRow
    RowIndex = 2
    ColIndex = -1
    Coeffs = (1.0 0.0 0.0 1.0)
    ConversionTable = (0)
    DefaultValue = (3 7.0 8.0 9.0)
  end
  object TRIM: TQorVector
    DataLength = 2
    DataMask = 65535
    Signed = True
    ArrayDimension = 2
    Type = vtMatrixCol
    RowIndex = -1
    ColIndex = 3
    ByAddress = True
    Address = 64
    Coeffs = (1.0 0.0 0.0 1.0)
    ConversionTable = (0)
    DefaultValue = (2 -100.0 -50.5)
  end
  object MAPPA: TQorMatrix
    SerialCode = 3
    ColCount = 3
    RowCount = 2
    Type = mtMatrix
    ReadOnly = True
    Coeffs = (1.0 0.0 0.0 1.0)
    ConversionTable = (0)
    DefaultValue = (2 3 100.0 105.0 110.0 110.0 115.0 120.0)
  end
end
)";

class ArrayForm : public testing::Test {
protected:
    // The parameter classes are registered, so that a form can create TQorVector and TQorMatrix
    // objects from their class names.
    ArrayForm() { RegisterParamClasses(classes); }

    // The error is cleared first, so a failed load shows only its own message.
    bool LoadText(const std::string& text, TComponent& into)
    {
        error.clear();
        return LoadTextForm(text, into, classes, nullptr, error);
    }

    std::string SaveText(const TComponent& from)
    {
        std::string text;
        EXPECT_TRUE(SaveTextForm(from, classes, text, error)) << error;
        return text;
    }

    TClassRegistry classes;
    TComponent root{nullptr};
    std::string error;
};

// The ASSERTs inside this void helper return only from the helper, not from the calling test. The
// checks after a failed lookup are skipped, but the test itself continues.
void ExpectMapComponents(const TComponent& root)
{
    auto* axis = dynamic_cast<TQorVector*>(root.FindComponent("ASSE_GIRI"));
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->ArrayDimension(), 5);
    EXPECT_EQ(axis->GetVectorType(), vtSingle);
    EXPECT_EQ(axis->DataCode(), 0x5101u);
    EXPECT_EQ(axis->GetDefValue(3), 4500.0);
    EXPECT_EQ(axis->FileKeyName(), "GIRI");
    // Loaded() took the defaults: user = 100 * raw.
    EXPECT_EQ(axis->Values(), (std::vector<int>{10, 20, 30, 45, 60}));

    auto* row = dynamic_cast<TQorVector*>(root.FindComponent("RIGA_MAPPA"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetVectorType(), vtMatrixRow);
    EXPECT_EQ(row->RowIndex(), 2);
    EXPECT_EQ(row->Values(), (std::vector<int>{7, 8, 9}));

    auto* trim = dynamic_cast<TQorVector*>(root.FindComponent("TRIM"));
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(trim->GetVectorType(), vtMatrixCol);
    EXPECT_EQ(trim->ColIndex(), 3);
    EXPECT_EQ(trim->Address(), 64);
    EXPECT_EQ(trim->GetDefValue(1), -50.5);
    // TRIM's default of -50.5 is held as -50.
    EXPECT_EQ(trim->Values(), (std::vector<int>{-100, -50}));

    auto* map = dynamic_cast<TQorMatrix*>(root.FindComponent("MAPPA"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->ColCount(), 3);
    EXPECT_EQ(map->RowCount(), 2);
    EXPECT_EQ(map->GetMatrixType(), mtMatrix);
    EXPECT_TRUE(map->ReadOnly());
    EXPECT_EQ(map->GetDefValue(1, 0), 110.0);
    EXPECT_EQ(map->Values(), (std::vector<int>{100, 105, 110, 110, 115, 120}));
}

// Both texts are parsed into TFormObject trees and compared there, so the saved text may be
// formatted differently from the source. Loading the saved text again and saving it must then
// reproduce that text exactly.
TEST_F(ArrayForm, DefaultValueListsThroughTheTextForm)
{
    ASSERT_TRUE(LoadText(MapForm, root)) << error;
    ExpectMapComponents(root);

    const std::string written = SaveText(root);
    TFormObject original, again;
    ASSERT_TRUE(ParseTextForm(MapForm, original, error));
    ASSERT_TRUE(ParseTextForm(written, again, error));
    EXPECT_EQ(again, original) << written;

    TComponent copy(nullptr);
    ASSERT_TRUE(LoadText(written, copy)) << error;
    ExpectMapComponents(copy);
    EXPECT_EQ(SaveText(copy), written);
}

// Binary saving must be stable: save, load and save again must give the same bytes. Its text form
// must also equal the original's.
TEST_F(ArrayForm, DefaultValueListsThroughTheBinaryForm)
{
    ASSERT_TRUE(LoadText(MapForm, root)) << error;
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(SaveBinaryForm(root, classes, data, error)) << error;

    TComponent copy(nullptr);
    ASSERT_TRUE(LoadBinaryForm(data, copy, classes, nullptr, error)) << error;
    ExpectMapComponents(copy);
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(SaveBinaryForm(copy, classes, again, error)) << error;
    EXPECT_EQ(again, data);
    EXPECT_EQ(SaveText(copy), SaveText(root));
}

// Even a new vector or matrix writes one default value, (1 0.0) or (1 1 0.0), together with its
// indices of -1, its Coeffs and its ConversionTable.
TEST_F(ArrayForm, NewComponentsWriteTheirOneDefault)
{
    root.SetName("Module");
    MakeOwned<TQorVector>(&root)->SetName("V");
    MakeOwned<TQorMatrix>(&root)->SetName("M");
    EXPECT_EQ(SaveText(root), "object Module: TComponent\n"
                              "  object V: TQorVector\n"
                              "    RowIndex = -1\n"
                              "    ColIndex = -1\n"
                              "    Coeffs = (1.0 0.0 0.0 1.0)\n"
                              "    ConversionTable = (0)\n"
                              "    DefaultValue = (1 0.0)\n"
                              "  end\n"
                              "  object M: TQorMatrix\n"
                              "    Coeffs = (1.0 0.0 0.0 1.0)\n"
                              "    ConversionTable = (0)\n"
                              "    DefaultValue = (1 1 0.0)\n"
                              "  end\n"
                              "end\n");
}

struct TListCase {
    const char* name;
    const char* object;
    std::vector<double> defaults; // row after row
};

void PrintTo(const TListCase& c, std::ostream* os)
{
    *os << c.name;
}

class DefaultValueList : public ArrayForm, public testing::WithParamInterface<TListCase> {};

// The defaults are read back in the component's own shape. Extra values are dropped and missing
// ones become 0. A 3 by 3 list loaded into 2 by 2 keeps 1, 2, 4 and 5: the third column of each
// row is dropped, and so is the third row. A (0 0) list on two columns gives two zeros.
TEST_P(DefaultValueList, FillsTheShapeDroppingWhatIsBeyondIt)
{
    const std::string form = std::string("object Module: TComponent\n") + GetParam().object + "end\n";
    ASSERT_TRUE(LoadText(form, root)) << error;
    std::vector<double> defaults;
    if (auto* v = dynamic_cast<TQorVector*>(root.FindComponent("P"))) {
        for (int i = 0; i < v->ArrayDimension(); ++i)
            defaults.push_back(v->GetDefValue(i));
    } else {
        auto* m = dynamic_cast<TQorMatrix*>(root.FindComponent("P"));
        ASSERT_NE(m, nullptr);
        for (int row = 0; row < m->RowCount(); ++row)
            for (int col = 0; col < m->ColCount(); ++col)
                defaults.push_back(m->GetDefValue(row, col));
    }
    EXPECT_EQ(defaults, GetParam().defaults);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, DefaultValueList,
    testing::Values(
        TListCase{"LongerVectorList",
                  "object P: TQorVector\n ArrayDimension = 3\n DefaultValue = (5 1.0 2.0 3.0 4.0 5.0)\nend\n",
                  {1, 2, 3}},
        TListCase{"ShorterVectorList", "object P: TQorVector\n ArrayDimension = 4\n DefaultValue = (2 1 2.5)\nend\n",
                  {1, 2.5, 0, 0}},
        TListCase{"WiderMatrixList",
                  "object P: TQorMatrix\n ColCount = 2\n RowCount = 2\n"
                  " DefaultValue = (3 3 1.0 2.0 3.0 4.0 5.0 6.0 7.0 8.0 9.0)\nend\n",
                  {1, 2, 4, 5}},
        TListCase{"SmallerMatrixList",
                  "object P: TQorMatrix\n ColCount = 3\n RowCount = 2\n DefaultValue = (1 2 7.0 8.0)\nend\n",
                  {7, 8, 0, 0, 0, 0}},
        TListCase{"EmptyMatrixList", "object P: TQorMatrix\n ColCount = 2\n DefaultValue = (0 0)\nend\n", {0, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

struct TMalformedCase {
    const char* name;
    const char* object;
};

void PrintTo(const TMalformedCase& c, std::ostream* os)
{
    *os << c.name;
}

class MalformedDefaultValue : public ArrayForm, public testing::WithParamInterface<TMalformedCase> {};

// A malformed list fails the load with an error that names DefaultValue. It must also leave the
// root without any components, so no half-built P remains.
TEST_P(MalformedDefaultValue, IsRefusedAndCreatesNothing)
{
    const std::string form = std::string("object Module: TComponent\n") + GetParam().object + "end\n";
    EXPECT_FALSE(LoadText(form, root));
    EXPECT_NE(error.find("DefaultValue"), std::string::npos) << error;
    EXPECT_EQ(root.ComponentCount(), 0);
}

// The last case uses counts beyond the 32-bit range, which must be refused rather than wrapped
// around.
INSTANTIATE_TEST_SUITE_P(
    Lists, MalformedDefaultValue,
    testing::Values(
        TMalformedCase{"VectorListShorterThanItsCount", "object P: TQorVector\n DefaultValue = (3 1.0 2.0)\nend\n"},
        TMalformedCase{"NegativeVectorCount", "object P: TQorVector\n DefaultValue = (-1)\nend\n"},
        TMalformedCase{"VectorCountNotAnInteger", "object P: TQorVector\n DefaultValue = (1.0 1.0)\nend\n"},
        TMalformedCase{"VectorDefaultNotANumber", "object P: TQorVector\n DefaultValue = (1 'a')\nend\n"},
        TMalformedCase{"NotAList", "object P: TQorVector\n DefaultValue = 1.0\nend\n"},
        TMalformedCase{"MatrixListShorterThanItsShape",
                       "object P: TQorMatrix\n DefaultValue = (2 2 1.0 2.0 3.0)\nend\n"},
        TMalformedCase{"MatrixWithoutColumnCount", "object P: TQorMatrix\n DefaultValue = (2)\nend\n"},
        TMalformedCase{"NegativeMatrixCounts", "object P: TQorMatrix\n DefaultValue = (-2 -1 1.0 2.0)\nend\n"},
        TMalformedCase{"MatrixCountsBeyondTheList",
                       "object P: TQorMatrix\n DefaultValue = (4294967296 4294967296)\nend\n"}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
