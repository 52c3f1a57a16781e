/*
 * Checks how TQorCheckBox turns the value of a bound TQorNumber into its checked state, and how a
 * click or Space writes the checked or unchecked value back. A parameter table feeds a standalone
 * number through InitData and a WM_DATACHANGED notification, and compares the result with
 * CheckConditionHolds. The CheckBoxEcu fixture connects to the simulated ECU, shows the box on a
 * window, binds it by name to a device-table number and counts that number's writes. Subclasses
 * name a fault for byte 162 in their constructor, before SetUp passes it to the simulator and
 * connects.
 */
#include "controls/TQorCheckBox.h"
#include "params/TQorNumber.h"
#include "tests/controls/ControlEcuFixture.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>

namespace {

constexpr int FlagsByte = 162;     // FLAG_GONFIGURAZIONE, the whole byte
constexpr int OverRevByte = 225;   // GiriFuoriGiri: rpm = 117000 / byte, ValueMax 8000
constexpr int IgnitionByte = 163;  // TIPO_ACCENSIONE in bits 0-2 sets the rpm scale

// ---- The conditions ----

struct ConditionCase {
    const char* name;
    TCheckCondition condition;
    // For ccMaskedBit, conditionValue is the mask and the box is checked when value AND mask
    // equals checkedValue: 6 AND 6 is 6, not 2, so that case is clear. The other conditions
    // compare value with conditionValue only.
    double conditionValue, checkedValue;
    int value;
    // The state the box must reach after the notification.
    bool checked;
};

class CheckBoxConditions : public testing::TestWithParam<ConditionCase> {};

TEST_P(CheckBoxConditions, CheckTheBoxFromANotification)
{
    const ConditionCase& c = GetParam();
    TQorNumber number(nullptr);
    number.SetDataLength(2);
    TQorCheckBox box;
    box.SetNumber(&number);
    box.SetCheckCondition(c.condition);
    box.SetConditionValue(c.conditionValue);
    box.SetCheckedValue(c.checkedValue);
    // Starting in the opposite state proves that the notification set the box, not its previous
    // state.
    box.setChecked(!c.checked);
    // The raw value goes in by address; the notification then makes the box evaluate it.
    number.InitData(&c.value);
    number.NotifyData(WM_DATACHANGED, 0, 0);
    EXPECT_EQ(box.isChecked(), c.checked);
    // The free function must agree with the control, so the rule can be checked without a widget.
    EXPECT_EQ(CheckConditionHolds(c.condition, c.value, c.conditionValue, c.checkedValue), c.checked);
}

// ccMinorOf and ccGreaterOf are strict: a value equal to conditionValue leaves the box unchecked.
const ConditionCase Conditions[] = {
    {"EqualToEqual", ccEqualTo, 3, 1, 3, true},
    {"EqualToOther", ccEqualTo, 3, 1, 2, false},
    {"NotEqualToZero", ccNotEqualTo, 0, 1, 0, false},
    {"NotEqualToOne", ccNotEqualTo, 0, 1, 1, true},
    {"MinorOfBelow", ccMinorOf, 9000, 6000, 8000, true},
    {"MinorOfAtTheLimit", ccMinorOf, 9000, 6000, 9000, false},
    {"GreaterOfAbove", ccGreaterOf, 10, 1, 11, true},
    {"GreaterOfAtTheLimit", ccGreaterOf, 10, 1, 10, false},
    {"MaskedBit4Of5", ccMaskedBit, 4, 4, 5, true},
    {"MaskedBit4Of1", ccMaskedBit, 4, 4, 1, false},
    {"MaskedBit1Of5", ccMaskedBit, 1, 1, 5, true},
    {"MaskedBit1Of4", ccMaskedBit, 1, 1, 4, false},
    {"MaskedTwoBitsMustEqualTheCheckedValue", ccMaskedBit, 6, 2, 6, false},
    {"MaskedTwoBitsEqualToTheCheckedValue", ccMaskedBit, 6, 2, 2, true},
    {"MaskedClearBitChecksWithCheckedValue0", ccMaskedBit, 4, 0, 1, true},
};
// Each instance takes its case's name field, so a failure names the row it came from.
INSTANTIATE_TEST_SUITE_P(Table, CheckBoxConditions, testing::ValuesIn(Conditions),
                         [](const testing::TestParamInfo<ConditionCase>& c) { return std::string(c.param.name); });

// ---- Against the simulated ECU ----

class CheckBoxEcu : public TControlEcuTest {
protected:
    void SetUp() override
    {
        // Set before CreateConnected, so a fault named by a subclass constructor applies to the
        // connection made next.
        SetEnv("SERQOR_SIM_FAULTS", faults);
        ASSERT_TRUE(CreateConnected());
        box = new TQorCheckBox(&window);
        box->setText(QStringLiteral("Abilita"));
        box->setGeometry(100, 100, 200, 24);
        ASSERT_NO_FATAL_FAILURE(ShowActive(window));
    }
    void Bind(const char* name)
    {
        TQorNumber& number = Number(name);
        // Counts each write asked of the number, so a test can prove that a path never writes.
        number.BeforeSetData = [this](TComponent*) { ++writes; };
        box->SetNumber(&number);
    }
    // The point (8, 12) lies inside the box's 200 x 24 area, near its left edge.
    void Click() { QTest::mouseClick(box, Qt::LeftButton, {}, {8, 12}); }

    std::string faults;
    TQorCheckBox* box = nullptr;
    int writes = 0;
};

TEST_F(CheckBoxEcu, ClearingAMaskedBitWritesTheOtherBitsUnchanged)
{
    // 5 AND the mask 4 is 4, equal to the checked value 4, so the box starts checked.
    ASSERT_TRUE(SetEcuByte(FlagsByte, 5));
    Bind("FLAG_GONFIGURAZIONE");
    box->SetCheckCondition(ccMaskedBit);
    box->SetCheckedValue(4);
    box->SetConditionValue(4);
    ASSERT_TRUE(box->isChecked());
    Click();
    EXPECT_EQ(EcuByte(FlagsByte), 1); // 5 AND NOT 4, OR 0 AND 4
    EXPECT_FALSE(box->isChecked());
}

TEST_F(CheckBoxEcu, CheckingAMaskedBitSetsIt)
{
    // CheckedValue stays at its default 1: 4 AND 1 is 0, so the box starts clear, and Space writes
    // 4 with bit 0 set, giving 5.
    ASSERT_TRUE(SetEcuByte(FlagsByte, 4));
    Bind("FLAG_GONFIGURAZIONE");
    box->SetCheckCondition(ccMaskedBit);
    box->SetConditionValue(1);
    ASSERT_FALSE(box->isChecked());
    box->setFocus();
    Press(Qt::Key_Space);
    EXPECT_EQ(EcuByte(FlagsByte), 5);
    EXPECT_TRUE(box->isChecked());
}

TEST_F(CheckBoxEcu, MinorOfWritesItsOffValueBeyondTheLimitsAndPutsTheLimitsBack)
{
    // Sets bits 0-2 of the ignition byte to 4 and keeps the others; the reload makes the rpm scale
    // of GiriFuoriGiri follow it.
    ASSERT_TRUE(SetEcuByte(IgnitionByte, (EcuByte(IgnitionByte) & ~7) | 4));
    ASSERT_TRUE(Number("TIPO_ACCENSIONE").Load());
    ASSERT_TRUE(SetEcuByte(OverRevByte, 15)); // 7800 rpm
    Bind("GiriFuoriGiri");
    TQorNumber& overRev = Number("GiriFuoriGiri");
    // The unchecked value 12000 lies above ValueMax with limits on, yet the click below must write
    // it and leave the limits on.
    ASSERT_LT(overRev.ValueMax(), 12000);
    ASSERT_FALSE(overRev.DisableLimits());
    box->SetCheckCondition(ccMinorOf);
    box->SetCheckedValue(6000);
    box->SetUncheckedValue(12000);
    box->SetConditionValue(9000);
    // 7800 rpm is below 9000, so the box starts checked.
    ASSERT_TRUE(box->isChecked());

    Click();
    EXPECT_EQ(EcuByte(OverRevByte), 10); // 117000 / 12000 rounded: 11700 rpm
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(overRev.DisableLimits());

    Click();
    EXPECT_EQ(EcuByte(OverRevByte), 20); // 117000 / 6000 rounded: 5850 rpm
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(overRev.DisableLimits());
}

TEST_F(CheckBoxEcu, AClickLeavesLimitsThatWereOffStillOff)
{
    ASSERT_TRUE(SetEcuByte(IgnitionByte, (EcuByte(IgnitionByte) & ~7) | 4));
    ASSERT_TRUE(Number("TIPO_ACCENSIONE").Load());
    ASSERT_TRUE(SetEcuByte(OverRevByte, 15));
    Bind("GiriFuoriGiri");
    TQorNumber& overRev = Number("GiriFuoriGiri");
    // Limits that are off before the click must still be off after it.
    overRev.SetDisableLimits(true);
    box->SetCheckCondition(ccMinorOf);
    box->SetCheckedValue(6000);
    box->SetUncheckedValue(12000);
    box->SetConditionValue(9000);
    ASSERT_TRUE(box->isChecked());
    Click();
    EXPECT_EQ(EcuByte(OverRevByte), 10);
    EXPECT_TRUE(overRev.DisableLimits());
}

TEST_F(CheckBoxEcu, AMaskedClickWritesOnlyTheBitsUnderItsMask)
{
    // 0x71 AND the mask 0x0C is 0, not the checked value 4, so the box starts clear. The click
    // writes (0x71 AND NOT 0x0C) OR 0x04 = 0x75; Space then writes 0x71 OR (0x88 AND 0x0C) = 0x79.
    ASSERT_TRUE(SetEcuByte(FlagsByte, 0x71));
    Bind("FLAG_GONFIGURAZIONE");
    box->SetCheckCondition(ccMaskedBit);
    box->SetCheckedValue(0x04);
    // Bit 7 lies outside the two-bit field: it never reaches the ECU.
    box->SetUncheckedValue(0x88);
    box->SetConditionValue(0x0C);
    ASSERT_FALSE(box->isChecked());
    Click();
    EXPECT_EQ(EcuByte(FlagsByte), 0x75);
    EXPECT_TRUE(box->isChecked());
    box->setFocus();
    Press(Qt::Key_Space);
    EXPECT_EQ(EcuByte(FlagsByte), 0x79);
    EXPECT_FALSE(box->isChecked());
}

TEST_F(CheckBoxEcu, ANotificationSetsTheBoxAndNeverWrites)
{
    ASSERT_TRUE(SetEcuByte(FlagsByte, 0));
    Bind("FLAG_GONFIGURAZIONE");
    // Byte 0 under the default ccNotEqualTo 0 leaves the box clear.
    ASSERT_TRUE(box->InitData());
    ASSERT_FALSE(box->isChecked());
    ASSERT_TRUE(SetEcuByte(FlagsByte, 3));
    // Load reads the new byte 3 and notifies the box, which checks itself.
    ASSERT_TRUE(Number("FLAG_GONFIGURAZIONE").Load());
    EXPECT_TRUE(box->isChecked());
    int raw = 0;
    // WM_DATAAVAILABLE carries a raw value by pointer. The box shows it as unchecked, while the
    // ECU keeps 3 and no write is asked.
    Number("FLAG_GONFIGURAZIONE").NotifyData(WM_DATAAVAILABLE, reinterpret_cast<WPARAM>(&raw), 0);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(EcuByte(FlagsByte), 3);
}

TEST_F(CheckBoxEcu, ChangingTheConditionReadsTheEcuAgain)
{
    ASSERT_TRUE(SetEcuByte(FlagsByte, 2));
    Bind("FLAG_GONFIGURAZIONE");
    box->SetCheckCondition(ccEqualTo);
    box->SetConditionValue(7);
    ASSERT_FALSE(box->isChecked());
    ASSERT_TRUE(SetEcuByte(FlagsByte, 7));
    // Setting the same condition again makes the box read the ECU, which now holds 7.
    box->SetCheckCondition(ccEqualTo);
    EXPECT_TRUE(box->isChecked());
}

TEST_F(CheckBoxEcu, ARefusedWriteFlipsTheBoxBack)
{
    ASSERT_TRUE(SetEcuByte(FlagsByte, 0));
    Bind("FLAG_GONFIGURAZIONE");
    ASSERT_TRUE(box->InitData());
    // The read-only number refuses the click's write, so the box flips back to clear and byte 0
    // stays.
    Number("FLAG_GONFIGURAZIONE").SetReadOnly(true);
    Click();
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(EcuByte(FlagsByte), 0);
}

class CheckBoxFailingWrite : public CheckBoxEcu {
protected:
    // The constructor runs before SetUp, so the write fault on byte 162 is in place when SetUp
    // hands it to the simulator.
    CheckBoxFailingWrite() { faults = "write@162"; }
};

TEST_F(CheckBoxFailingWrite, AFailedWriteShowsWhatTheEcuHolds)
{
    Bind("FLAG_GONFIGURAZIONE");
    ASSERT_TRUE(box->InitData());
    // The starting state depends on what the simulator holds; the test asserts only that nothing
    // changes after the click.
    const bool held = box->isChecked();
    const int byte = EcuByte(FlagsByte);
    Click();
    EXPECT_EQ(box->isChecked(), held);
    EXPECT_EQ(EcuByte(FlagsByte), byte);
}

class CheckBoxFailingRead : public CheckBoxEcu {
protected:
    CheckBoxFailingRead() { faults = "read@162"; }
};

TEST_F(CheckBoxFailingRead, AMaskedClickWhoseReadFailsWritesNothing)
{
    Bind("FLAG_GONFIGURAZIONE");
    box->SetCheckCondition(ccMaskedBit);
    // A masked click must read the byte to merge in the other bits. When that read fails, nothing
    // is written and the box keeps its state.
    box->SetConditionValue(1);
    const bool held = box->isChecked();
    Click();
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(box->isChecked(), held);
}

TEST(CheckBox, StartsAsAPlainSwitchAndForgetsItsParameter)
{
    TQorCheckBox box;
    EXPECT_FALSE(box.isChecked());
    EXPECT_FALSE(box.isTristate());
    // By default the box is checked when the value is not 0, and it writes 1 when checked and 0
    // when clear.
    EXPECT_EQ(box.Condition(), ccNotEqualTo);
    EXPECT_EQ(box.ConditionValue(), 0);
    EXPECT_EQ(box.CheckedValue(), 1);
    EXPECT_EQ(box.UncheckedValue(), 0);
    auto number = std::make_unique<TQorNumber>(nullptr);
    box.SetNumber(number.get());
    // Destroying the number makes the box drop its pointer. InitData then has nothing to read and
    // still succeeds.
    number.reset();
    EXPECT_EQ(box.Value(), nullptr);
    EXPECT_TRUE(box.InitData());
}

} // namespace
