// The breakpoint dialog opened from the map grid's headers: the fields of the
// ECU's breakpoints, the strict order check, one whole-axis write proved by
// the EEPROM bytes, and the value dialog's texts.
#include "controls/map/TFormModMappa.h"
#include "controls/map/TFormRiferimenti.h"
#include "controls/fields/TNumericEdit.h"
#include "tests/maps/BreakpointDialogFixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyleOptionFrame>

#include <cstdlib>

namespace {

// Drives the breakpoint dialog that a double-click on a map grid header opens, and the value
// dialog that Return or a double-click on a map cell opens. Each test binds the fixture and
// registers an answer with AnswerModal, and only then clicks or presses. The modal dialog holds
// the call that opened it, so the answer must already be waiting, and the checks after the click
// run once the dialog has closed. Writes are proved by reading the ECU's bytes or words back, and
// refusals by the boxes gathered in errors. Enter moves from field to field, while Alt+O and Alt+A
// reach OK and Cancel through the mnemonics of the default texts.
TEST_F(BreakpointDialog, ShowsTheEcuBreakpointsAndWritesThemAsOneAxis)
{
    Bind();
    // Ascending sort turns on the order check; the values typed below, 5 20 30 50 255, stay in
    // order.
    grid->ColReferences().SetSortType(stAscent);
    int writes = 0;
    // Counts the axis writes: the whole axis must go in one write, not one write per changed
    // field.
    speedAxis->BeforeSetData = [&writes](TComponent*) { ++writes; };
    AnswerModal([](QDialog* d) {
        auto* dialog = static_cast<TFormRiferimenti*>(d);
        EXPECT_EQ(dialog->windowTitle(), "Modifica riferimenti");
        EXPECT_EQ(dialog->LabelTitolo()->text(), "Riferimenti");
        ASSERT_EQ(dialog->Count(), MapColumns);
        const char* shown[] = {"10", "20", "30", "45", "60"};
        for (int i = 0; i < MapColumns; ++i)
            EXPECT_EQ(dialog->Field(i)->text(), shown[i]);
        EXPECT_EQ(FocusName(), "Edit0");
        EXPECT_EQ(dialog->Field(0)->MaxValue(), 255);
        // Enter moves along the fields; 300 is beyond the axis's limit.
        Type("5");
        Press(Qt::Key_Return);
        EXPECT_EQ(FocusName(), "Edit1");
        Press(Qt::Key_Return);
        Press(Qt::Key_Return);
        // After 5 replaced 10 in Edit0, two Returns left 20 and 30 as they were; 50 now replaces
        // 45 in Edit3.
        Type("50");
        Press(Qt::Key_Return);
        Type("300");
        Press(Qt::Key_Return);
        // When Return leaves the field, the typed 300 is held at 255, the MaxValue checked above.
        EXPECT_EQ(dialog->Field(4)->text(), "255");
        Press(Qt::Key_O, Qt::AltModifier);
    });
    // Column header 1 of row 0 is the first speed breakpoint, so the dialog opens with Edit0
    // focused.
    QTest::mouseDClick(grid, Qt::LeftButton, Qt::NoModifier, CellCentre(1, 0));
    const int expected[] = {5, 20, 30, 50, 255};
    for (int i = 0; i < MapColumns; ++i)
        EXPECT_EQ(EcuByte(SpeedAxisAddress + i), expected[i]) << i;
    // All five fields reach the ECU through the single counted write.
    EXPECT_EQ(writes, 1);
}

TEST_F(BreakpointDialog, SixteenFieldsShowTheirValuesAndEnterKeepsTheFocusInView)
{
    Bind();
    static constexpr int count = 16;
    WordAxisAsColumns(count, stAscent);
    AnswerModal([](QDialog* d) {
        auto* dialog = static_cast<TFormRiferimenti*>(d);
        ASSERT_EQ(dialog->Count(), count);
        for (int i = 0; i < count; ++i) {
            TNumericEdit* field = dialog->Field(i);
            ASSERT_TRUE(field->hasFocus()) << i;
            // Never left of nor narrower than the design; right of the widest caption.
            EXPECT_GE(field->geometry().x(), 88);
            EXPECT_GE(field->width(), 60);
            // Every field shares the first field's left edge, so the captions form one column
            // before them.
            EXPECT_EQ(field->geometry().x(), dialog->Field(0)->geometry().x());
            // From -30000 up to 0 in steps of 2000; the widest numbers test whether a field keeps
            // its whole number in view.
            Type(QString::number(-30000 + 2000 * i).toLatin1().constData());
            ExpectShownWhole(*dialog, *field);
            Press(Qt::Key_Return);
        }
        // Each caption stands left of its field, within its row.
        QList<QLabel*> captions = dialog->BoxRiferimenti()->widget()->findChildren<QLabel*>();
        ASSERT_EQ(captions.size(), count);
        for (const QLabel* caption : captions) {
            SCOPED_TRACE(caption->text().toStdString());
            EXPECT_LE(caption->sizeHint().width(), caption->width());
            EXPECT_LT(caption->geometry().right(), dialog->Field(0)->geometry().x());
            EXPECT_EQ(caption->font(), dialog->Field(0)->font()) << "not shrunk";
        }
        // Each field's bottom lies at or above the next field's top, so no two rows overlap.
        for (int i = 0; i + 1 < count; ++i)
            EXPECT_LE(dialog->Field(i)->geometry().bottom(), dialog->Field(i + 1)->y()) << "rows apart";
        EXPECT_TRUE(dialog->grab().save(QStringLiteral(VQP_SCREENSHOT_DIR "/breakpoint-dialog.png")));
        Press(Qt::Key_O, Qt::AltModifier);
    });
    QTest::mouseDClick(grid, Qt::LeftButton, Qt::NoModifier, CellCentre(1, 0));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(EcuWord(64 + 2 * i), -30000 + 2000 * i) << i;
}

// One header double-click: the header cell as column and row, the number of breakpoints on that
// axis, its first EEPROM address, the field that should take the focus, and the text typed there.
struct HeaderCase {
    const char* name;
    QPoint header;
    int count;
    int address;
    int index;
    const char* typed;
};

class HeaderDoubleClick : public BreakpointDialog, public testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderDoubleClick, OpensOnTheClickedBreakpoint)
{
    const HeaderCase& c = GetParam();
    Bind();
    std::vector<int> before;
    // The axis bytes before the dialog opens, to prove that only the clicked field's byte changes.
    for (int i = 0; i < c.count; ++i)
        before.push_back(EcuByte(c.address + i));
    AnswerModal([&c](QDialog* dialog) {
        EXPECT_EQ(static_cast<TFormRiferimenti*>(dialog)->Count(), c.count);
        EXPECT_EQ(FocusName(), QStringLiteral("Edit%1").arg(c.index));
        Type(c.typed);
        Press(Qt::Key_O, Qt::AltModifier);
    });
    // A column header sits in row 0 and a row header in column 0; example: {5, 0} is the fifth
    // column header, so field index 4 takes the focus.
    QTest::mouseDClick(grid, Qt::LeftButton, Qt::NoModifier, CellCentre(c.header.x(), c.header.y()));
    // Each typed value keeps the axis in order: 25 between 10 and 30, 70 after 60, and 100 between
    // 64 and 255.
    for (int i = 0; i < c.count; ++i)
        EXPECT_EQ(EcuByte(c.address + i), i == c.index ? std::atoi(c.typed) : before[static_cast<std::size_t>(i)]) << i;
}

// The speed axis holds 10 20 30 45 60, the load axis 0 64 128 255.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderDoubleClick,
                         testing::Values(HeaderCase{"SpeedTwenty", {2, 0}, MapColumns, SpeedAxisAddress, 1, "25"},
                                         HeaderCase{"LastSpeed", {5, 0}, MapColumns, SpeedAxisAddress, 4, "70"},
                                         HeaderCase{"LoadOneTwentyEight", {0, 3}, MapRows, LoadAxisAddress, 2, "100"}),
                         CaseTitle());

TEST_F(BreakpointDialog, EscapePutsBackOnlyTheFieldAndTheDialogStays)
{
    Bind();
    AnswerModal([](QDialog* d) {
        auto* dialog = static_cast<TFormRiferimenti*>(d);
        Type("5");
        Press(Qt::Key_Return);
        Type("77");
        // Escape puts back only Edit1's value from before 77 was typed; Edit0 keeps its 5 and the
        // dialog stays open.
        Press(Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(FocusName(), "Edit1");
        EXPECT_EQ(dialog->Field(1)->text(), "20");
        EXPECT_EQ(dialog->Field(0)->text(), "5");
        Press(Qt::Key_O, Qt::AltModifier);
    });
    QTest::mouseDClick(grid, Qt::LeftButton, Qt::NoModifier, CellCentre(1, 0));
    EXPECT_EQ(EcuByte(SpeedAxisAddress), 5);
    EXPECT_EQ(EcuByte(SpeedAxisAddress + 1), 20);
}

TEST_F(BreakpointDialog, WholeStepAxisRefusesTheDecimalSeparator)
{
    Bind();
    grid->ColReferences().SetSortType(stAscent);
    // The separator is refused as it is typed, so 1.6 enters as 16, and the pair 1, 16 stays
    // ascending.
    TypeBreakpoints({"1", "1.6"}, [](QDialog* d) {
        EXPECT_EQ(static_cast<TFormRiferimenti*>(d)->Field(1)->text(), "16");
        Press(Qt::Key_O, Qt::AltModifier);
    });
    EXPECT_TRUE(errors.boxes.empty());
    EXPECT_EQ(EcuByte(SpeedAxisAddress), 1);
    EXPECT_EQ(EcuByte(SpeedAxisAddress + 1), 16);
}

TEST_F(BreakpointDialog, BreakpointsTheEcuWouldHoldEqualAreRefused)
{
    Bind();
    TQorVector* axis = WordAxisAsColumns(2, stAscent);
    // Half steps: the ECU keeps a breakpoint as twice its value, whole, so 10.2 is held as 10.
    axis->SetTransformationType(ttFormula);
    axis->SetCoeffA(1);
    axis->SetCoeffB(0);
    axis->SetCoeffC(0);
    axis->SetCoeffD(2);
    axis->SetMinValue(-16000);
    axis->SetMaxValue(16000);
    const int before[] = {EcuWord(64), EcuWord(66)};
    // With D set to 2, 10 is held as 20 and 10.2 as 20, equal neighbours, so OK is refused with
    // one box and the focus goes back to Edit0.
    TypeBreakpoints({"10", "10.2"}, [](QDialog* dialog) {
        Press(Qt::Key_O, Qt::AltModifier);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(FocusName(), "Edit0");
        // Cancel after the refusal writes nothing, so both words keep the values they had before.
        Press(Qt::Key_A, Qt::AltModifier);
    });
    ASSERT_EQ(errors.boxes.size(), 1u);
    EXPECT_EQ(EcuWord(64), before[0]);
    EXPECT_EQ(EcuWord(66), before[1]);
    // 10.5 is held as 10.5: in order.
    TypeBreakpoints({"10", "10.5"}, [](QDialog*) { Press(Qt::Key_O, Qt::AltModifier); });
    EXPECT_EQ(errors.boxes.size(), 1u);
    EXPECT_EQ(EcuWord(64), 20);
    // 10 and 10.5 are held as 20 and 21, so the ECU's words read back as those, and no new box is
    // raised.
    EXPECT_EQ(EcuWord(66), 21);
}

TEST_F(BreakpointDialog, BothDialogsAreToolWindows)
{
    Bind();
    AnswerModal([](QDialog* dialog) {
        // The breakpoint dialog is cancelled with Alt+A; the value dialog, opened by a
        // double-click on map cell (2, 2), is closed with Escape.
        EXPECT_EQ(dialog->windowType(), Qt::Tool);
        Press(Qt::Key_A, Qt::AltModifier);
    });
    QTest::mouseDClick(grid, Qt::LeftButton, Qt::NoModifier, CellCentre(1, 0));
    AnswerModal([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowType(), Qt::Tool);
        Press(Qt::Key_Escape);
    });
    QTest::mouseDClick(grid, Qt::LeftButton, Qt::NoModifier, CellCentre(2, 2));
}

// One refused order: the sort asked for, the values typed from the first field on, and the field
// focused after the refusal, the first of the first bad pair; example: 50 40 45 descending breaks
// at 40 then 45, so Edit1.
struct OrderCase {
    const char* name;
    TRefSortType sort;
    std::vector<const char*> typed;
    const char* focus;
};

class OrderCheck : public BreakpointDialog, public testing::WithParamInterface<OrderCase> {};

TEST_P(OrderCheck, RefusesEqualOrUnorderedNeighbours)
{
    const OrderCase& c = GetParam();
    Bind();
    // One word breakpoint per typed value, from address 64, sorted as the case asks.
    WordAxisAsColumns(static_cast<int>(c.typed.size()), c.sort);
    std::vector<int> before;
    for (std::size_t i = 0; i < c.typed.size(); ++i)
        before.push_back(EcuWord(64 + 2 * static_cast<int>(i)));
    TypeBreakpoints(c.typed, [&c](QDialog* dialog) {
        Press(Qt::Key_O, Qt::AltModifier);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(FocusName(), c.focus);
        // Escape belongs to the field; only Cancel closes.
        Press(Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
        Press(Qt::Key_A, Qt::AltModifier);
        EXPECT_FALSE(dialog->isVisible());
    });
    // Exactly one box, carrying the dialog's default title and order message.
    ASSERT_EQ(errors.boxes.size(), 1u);
    EXPECT_EQ(errors.boxes[0].first, "Modifica riferimenti");
    EXPECT_EQ(errors.boxes[0].second, "I riferimenti devono essere oridinati!");
    // A refused order writes no word at all, including the ones that were already in order.
    for (std::size_t i = 0; i < c.typed.size(); ++i)
        EXPECT_EQ(EcuWord(64 + 2 * static_cast<int>(i)), before[i]);
}

INSTANTIATE_TEST_SUITE_P(Cases, OrderCheck,
                         testing::Values(OrderCase{"AscendingWithEqualNeighbours", stAscent, {"1000", "2000", "2000"},
                                                   "Edit1"},
                                         OrderCase{"DescendingOutOfOrder", stDescent, {"50", "40", "45"}, "Edit1"},
                                         OrderCase{"AscendingFirstPair", stAscent, {"-5", "-10", "0"}, "Edit0"}),
                         CaseTitle());

TEST_F(BreakpointDialog, OrderedBreakpointsAreWritten)
{
    Bind();
    WordAxisAsColumns(3, stDescent);
    // Descending through zero: 50 > 40 > -45, so every word is written as typed, -45 included.
    TypeBreakpoints({"50", "40", "-45"}, [](QDialog*) { Press(Qt::Key_O, Qt::AltModifier); });
    EXPECT_TRUE(errors.boxes.empty());
    EXPECT_EQ(EcuWord(64), 50);
    EXPECT_EQ(EcuWord(66), 40);
    EXPECT_EQ(EcuWord(68), -45);
}

TEST_F(BreakpointDialog, SingleBreakpointHasNoPairToCheck)
{
    Bind();
    WordAxisAsColumns(1, stAscent);
    // A single field has no neighbour to compare, so no box is raised and 1234 is written.
    TypeBreakpoints({"1234"}, [](QDialog*) { Press(Qt::Key_O, Qt::AltModifier); });
    EXPECT_TRUE(errors.boxes.empty());
    EXPECT_EQ(EcuWord(64), 1234);
}

TEST_F(BreakpointDialog, CancelWritesNothing)
{
    Bind();
    TypeBreakpoints({"1", "2", "3"}, [](QDialog*) { Press(Qt::Key_A, Qt::AltModifier); });
    // Cancel leaves the speed axis at 10 20 30 45 60; the first and third bytes are checked.
    EXPECT_EQ(EcuByte(SpeedAxisAddress), 10);
    EXPECT_EQ(EcuByte(SpeedAxisAddress + 2), 30);
}

TEST_F(BreakpointDialog, FailedAxisWriteIsReportedAndTheEcuAxisShown)
{
    // The fault passed to Bind makes the axis write fail: one box, the ECU byte still at 10, and
    // the axis in memory set back to the ECU's 10 instead of the typed 11.
    Bind("write#1");
    TypeBreakpoints({"11"}, [](QDialog*) { Press(Qt::Key_O, Qt::AltModifier); });
    ASSERT_EQ(errors.boxes.size(), 1u);
    EXPECT_EQ(EcuByte(SpeedAxisAddress), 10);
    double first = 0;
    ASSERT_TRUE(speedAxis->GetData(&first, 0u));
    EXPECT_EQ(first, 10);
}

TEST_F(BreakpointDialog, ReadOnlyAxisOpensNoDialog)
{
    Bind();
    speedAxis->SetReadOnly(true);
    ExpectNoModalDuring([this] { QTest::mouseDClick(grid, Qt::LeftButton, Qt::NoModifier, CellCentre(1, 0)); });
}

TEST_F(BreakpointDialog, TextsComeFromTheReferencesMessages)
{
    Bind();
    // Each message is a key=value line. A caption is the RefLabel text followed by the
    // breakpoint's number counted from 1, so the fifth and last speed field is captioned Speed 5.
    grid->ColReferences().SetMsgStrings({"Caption=Edit breakpoints", "ButtonOk=&OK", "ButtonCancel=&Cancel",
                                         "RefLabel=Speed", "RefTitle=Engine speed", "SortError=Not in order"});
    AnswerModal([](QDialog* d) {
        auto* dialog = static_cast<TFormRiferimenti*>(d);
        EXPECT_EQ(dialog->windowTitle(), "Edit breakpoints");
        EXPECT_EQ(dialog->LabelTitolo()->text(), "Engine speed");
        EXPECT_EQ(dialog->ButtonAnnulla()->text(), "&Cancel");
        QStringList captions;
        for (const QLabel* label : dialog->BoxRiferimenti()->widget()->findChildren<QLabel*>())
            captions << label->text();
        EXPECT_TRUE(captions.contains("Speed 5"));
        // Alt+C follows the &Cancel mnemonic set above.
        Press(Qt::Key_C, Qt::AltModifier);
    });
    QTest::mouseDClick(grid, Qt::LeftButton, Qt::NoModifier, CellCentre(1, 0));
}

TEST_F(BreakpointDialog, ValueDialogTextsComeFromTheGridsMessages)
{
    Bind();
    // Mode1 to Mode3 name the three mode buttons; Mode3 appears on the percentage button.
    grid->SetMsgStrings({"Caption=Edit map values", "ButtonOk=&OK", "ButtonCancel=&Cancel", "GroupMode=Mode",
                         "Mode1=&Set", "Mode2=A&dd", "Mode3=&Percent"});
    AnswerModal([this](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Edit map values");
        EXPECT_EQ(grid->ModifyDialog()->GroupModalita()->title(), "Mode");
        EXPECT_EQ(grid->ModifyDialog()->ModeButton(mmPercentage)->text(), "&Percent");
        EXPECT_EQ(grid->ModifyDialog()->ButtonAnnulla()->text(), "&Cancel");
        Press(Qt::Key_Escape);
    });
    // Return on the current cell opens the value dialog, which the answer closes with Escape.
    Press(Qt::Key_Return);
}

} // namespace
