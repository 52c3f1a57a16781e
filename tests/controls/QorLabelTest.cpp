/*
 * Tests TQorLabel, which observes a live value or a vector and shows it as text. The label formats
 * the last value through a picture, shows flags as on and off texts in their colours, and keeps a
 * caption label beside it for some styles. The fixture's value is 16-bit signed and is divided by
 * 1000, so values with three decimals can be set exactly. The ECU tests read a character vector
 * from a simulated ECU, one of them with a read fault.
 */
#include "controls/TChildLabel.h"
#include "controls/TQorLabel.h"
#include "link/TQorConnection.h"
#include "params/Conversion.h"
#include "params/TQorNumber.h"
#include "params/TQorPacketData.h"
#include "params/TQorVector.h"
#include "platform/Locale.h"
#include "tests/controls/ControlEcuFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A live value whose user value is its raw value / 1000, so that a test can
// hand it any value with three decimals.
class LiveValueLabel : public testing::Test {
protected:
    LiveValueLabel()
    {
        // The separator is pinned to a point for the fixture's lifetime and cleared in the
        // destructor. A 2-byte signed value with a formula transformation and CoeffD of 1000 gives
        // the divide-by-1000 the tests rely on.
        SetDecimalSeparatorOverride('.');
        live.SetDataLength(2);
        live.SetDataSigned(true);
        live.SetTransformationType(ttFormula);
        live.SetCoeffD(1000);
        label.SetNumber(&live);
    }
    ~LiveValueLabel() override { SetDecimalSeparatorOverride('\0'); }

    TQorPacketData live{nullptr};
    TQorLabel label;
};

struct PictureCase {
    const char* name;
    const char* picture;
    double value;
    double divisor; // of the raw value; the raw value is 16 bits
    const char* text;
};

class LabelPictures : public LiveValueLabel, public testing::WithParamInterface<PictureCase> {};

TEST_P(LabelPictures, ShowTheLastValueInThePicture)
{
    label.SetDataFormat(GetParam().picture);
    // Each row's divisor keeps the raw value within 16 signed bits. For example, 87.6 at 1000
    // would need 87600, above 32767, so that row uses 10 and a raw value of 876.
    live.SetCoeffD(GetParam().divisor);
    live.InitData(GetParam().value);
    EXPECT_EQ(label.text().toStdString(), GetParam().text);
}

// An empty picture gives general text: the value with only the decimals it needs, such as 2.5 and
// -0.125.
const PictureCase Pictures[] = {
    {"Volts", "0.00 V", 1.234, 1000, "1.23 V"},
    {"Degrees", "##0 \xC2\xB0" "C", 87.6, 10, "88 \xC2\xB0" "C"},
    {"DegreesBelowZero", "##0 \xC2\xB0" "C", -12.4, 10, "-12 \xC2\xB0" "C"},
    {"Rpm", "###0 RPM", 2350, 1, "2350 RPM"},
    {"GeneralText", "", 2.5, 1000, "2.5"},
    {"GeneralTextNegative", "", -0.125, 1000, "-0.125"},
};
INSTANTIATE_TEST_SUITE_P(Table, LabelPictures, testing::ValuesIn(Pictures),
                         [](const testing::TestParamInfo<PictureCase>& c) { return std::string(c.param.name); });

TEST_F(LiveValueLabel, ShowsZeroInItsPictureBeforeAnyData)
{
    // Before any data arrives the label shows zero, and setting a picture reformats that zero at
    // once.
    EXPECT_EQ(label.text(), "0");
    label.SetDataFormat("0.00 V");
    EXPECT_EQ(label.text(), "0.00 V");
}

TEST_F(LiveValueLabel, PrintsTheLocalesSeparator)
{
    SetDecimalSeparatorOverride(',');
    label.SetDataFormat("0.00 V");
    live.InitData(1.234);
    EXPECT_EQ(label.text(), "1,23 V");
}

TEST_F(LiveValueLabel, AConversionSentinelIsShownAsNoValue)
{
    label.SetDataFormat("0.00 V");
    // With CoeffD of 0 the formula divides raw 0 by zero. The conversion gives the sentinel
    // ConversionZeroDenominator instead of a number, and the label must show three dashes rather
    // than format the sentinel.
    live.SetCoeffD(0); // zero denominator for raw 0
    live.NotifyData(WM_DATACHANGED, 0, 0);
    EXPECT_EQ(live.GetDouble(), ConversionZeroDenominator);
    EXPECT_EQ(label.text(), "---");
}

TEST_F(LiveValueLabel, FlagShowsItsOnAndOffTextInTheirColours)
{
    label.SetLabelStyle(lsFlag);
    label.SetStatusColor(1, Qt::red);
    label.SetStatusColor(0, Qt::blue);
    // Any nonzero value counts as on: 3 shows the text and colour of status 1, and 0 shows those
    // of status 0. Replacing status 1's text takes effect on the next value.
    live.InitData(3);
    EXPECT_EQ(label.text(), "ON");
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(label.State());
    live.InitData(0);
    EXPECT_EQ(label.text(), "OFF");
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::blue));
    label.SetStatusText(1, QStringLiteral("Acceso"));
    live.InitData(1);
    EXPECT_EQ(label.text(), "Acceso");
}

TEST_F(LiveValueLabel, FlagStateIsTheValueRoundedToAWholeNumber)
{
    label.SetLabelStyle(lsLabeledFlag);
    // The state is the value rounded: 0.4 rounds to 0 and is off, while 0.6 rounds to 1 and is on.
    live.InitData(0.4);
    EXPECT_FALSE(label.State());
    EXPECT_EQ(label.text(), "OFF");
    live.InitData(0.6);
    EXPECT_TRUE(label.State());
    EXPECT_EQ(label.text(), "ON");
}

TEST_F(LiveValueLabel, TheCaptionLabelComesAndGoesWithTheStyle)
{
    QWidget window;
    // A label made with a parent starts with a caption label. Switching to lsValue deletes the
    // caption. Returning to a labelled style makes a new one, captioned with the object name
    // rather than the earlier caption text and parented to the window.
    auto* owned = new TQorLabel(&window);
    owned->setObjectName(QStringLiteral("QorLabelGiri"));
    ASSERT_NE(owned->ChildLabel(), nullptr);
    owned->ChildLabel()->SetCaption(QStringLiteral("Giri"));
    owned->SetLabelStyle(lsValue);
    EXPECT_EQ(owned->ChildLabel(), nullptr);
    EXPECT_EQ(window.findChildren<TChildLabel*>().size(), 0);
    owned->SetLabelStyle(lsLabeledFlag);
    ASSERT_NE(owned->ChildLabel(), nullptr);
    EXPECT_EQ(owned->ChildLabel()->text(), "QorLabelGiri");
    EXPECT_EQ(owned->ChildLabel()->parentWidget(), &window);
}

TEST_F(LiveValueLabel, TakesOnlyVectorsAndLiveValues)
{
    TQorNumber scalar(nullptr);
    // A plain TQorNumber is refused: the label keeps its previous value and the scalar gains no
    // observer. Passing null detaches the label, taking it off the live value's observers.
    label.SetNumber(&scalar);
    EXPECT_EQ(label.Value(), &live);
    EXPECT_TRUE(scalar.Observers().empty());
    label.SetNumber(nullptr);
    EXPECT_EQ(label.Value(), nullptr);
    EXPECT_TRUE(live.Observers().empty());
}

TEST(QorLabel, ForgetsALiveValueThatGoesFirstAndIsForgottenWhenItGoes)
{
    // Both destruction orders are checked. Deleting the label unregisters it from the value, and
    // deleting the value clears the label's pointer, so neither side keeps a pointer to the other.
    auto live = std::make_unique<TQorPacketData>(nullptr);
    auto label = std::make_unique<TQorLabel>();
    label->SetNumber(live.get());
    label.reset();
    EXPECT_TRUE(live->Observers().empty());
    label = std::make_unique<TQorLabel>();
    label->SetNumber(live.get());
    live.reset();
    EXPECT_EQ(label->Value(), nullptr);
}

// ---- A text kept in the ECU as character codes ----

constexpr int TextAddress = 16; // item 1 of the simulated ECU: 5 bytes

class VectorLabel : public TControlEcuTest {};

TEST_F(VectorLabel, ShowsTheCodesUpToTheFirstZero)
{
    ASSERT_TRUE(CreateConnected());
    // Codes after the first zero are not shown, so 65, 66, 0 gives AB. Once the zero is
    // overwritten with 'C', all five codes show as ABCCD.
    const int codes[] = {65, 66, 0, 67, 68};
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(SetEcuByte(TextAddress + i, codes[i]));
    TQorVector text(nullptr, 1, -1, -1);
    text.SetArrayDimension(5);
    text.SetConnection(&table->QorConnection());
    TQorLabel label(&window);
    EXPECT_EQ(label.text(), "0");
    label.SetNumber(&text);
    ASSERT_TRUE(text.Load());
    EXPECT_EQ(label.text(), "AB");

    ASSERT_TRUE(SetEcuByte(TextAddress + 2, 'C'));
    ASSERT_TRUE(text.Load());
    EXPECT_EQ(label.text(), "ABCCD");
}

TEST_F(VectorLabel, AFailedReadLeavesNoTextFromWhatWasHeld)
{
    SetEnv("SERQOR_SIM_FAULTS", "read#1");
    ASSERT_TRUE(CreateConnected());
    TQorVector text(nullptr, 1, -1, -1);
    text.SetArrayDimension(5);
    const double held[] = {65, 66, 67, 68, 69};
    // Data is held first, then invalidated and notified while reads fail, so the label must not
    // fall back on the held codes.
    ASSERT_TRUE(text.SetData(held));
    text.SetConnection(&table->QorConnection());
    TQorLabel label(&window);
    label.SetNumber(&text);
    text.InvalidateData();
    text.NotifyData(WM_DATACHANGED, 0, 0);
    EXPECT_EQ(label.text(), "") << "every element read failed";
}

} // namespace
