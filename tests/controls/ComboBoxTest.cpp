/*
 * Checks TQorComboBox bound to TIPO_SONDA_LAMBDA, whose item index sits in bits 5-7 of byte 165
 * while bits 0-4 belong to other settings. The ComboEcu fixture places the combo between two plain
 * edits wired as its previous and next controls, and counts writes through BeforeSetData. Start
 * writes an item into the ECU, with the other bits set to 0x15, and lets the combo read it. The
 * tests cover keys with the list closed and open, notifications that move the shown item and
 * EntryIndex, typing, the wheel, mouse picks, refused or failed writes, and the conversion from
 * value to item.
 */
#include "controls/TChildLabel.h"
#include "controls/TQorComboBox.h"
#include "params/Conversion.h"
#include "params/TQorNumber.h"
#include "tests/controls/ControlEcuFixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QTest>

namespace {

constexpr int SondaByte = 165; // TIPO_SONDA_LAMBDA: bits 5-7, the item index
constexpr int OtherBits = 0x15; // bits of the byte that belong to others

// Eight items, one for each value of the three bits.
const QStringList ProbeItems = {"P0", "P1", "P2", "P3", "P4", "P5", "P6", "P7"};

class ComboEcu : public TControlEcuTest {
protected:
    void SetUp() override
    {
        // The list opens at once, as a test types faster than it rolls out.
        QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
        ASSERT_TRUE(CreateConnected());
        // prev and next are the plain edits that Up and Down move to while the list is closed.
        prev = PlainEdit(10, 10);
        combo = new TQorComboBox(&window);
        combo->setGeometry(300, 10, 120, 24);
        combo->addItems(ProbeItems);
        next = PlainEdit(10, 100);
        combo->SetPrevControl(prev);
        combo->SetNextControl(next);
        combo->SetNumber(&Number("TIPO_SONDA_LAMBDA"));
        // Counts each write asked of the parameter.
        Number("TIPO_SONDA_LAMBDA").BeforeSetData = [this](TComponent*) { ++writes; };
        ASSERT_NO_FATAL_FAILURE(ShowActive(window));
    }
    // The ECU holds item `index`; the combo box reads it and gets the focus.
    void Start(int index)
    {
        // Index 3, for example, gives (3 << 5) | 0x15 = 0x75.
        ASSERT_TRUE(SetEcuByte(SondaByte, (index << 5) | OtherBits));
        ASSERT_TRUE(combo->InitData());
        ASSERT_EQ(combo->currentIndex(), index);
        combo->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(combo->hasFocus());
    }
    // The shift drops the five lower bits that belong to other settings.
    int EcuItem() { return EcuByte(SondaByte) >> 5; }
    // The box or its open list has the focus.
    bool HoldsTheKeyboard() const
    {
        QWidget* focus = QApplication::focusWidget();
        // With the list open the focus may sit in the popup window, and that counts too.
        return focus == combo || (combo->ListOpen() && combo->view()->window()->isAncestorOf(focus));
    }
    // The highlighted row, which differs from currentIndex until Enter commits it.
    int ListRow() const { return combo->view()->currentIndex().row(); }

    QLineEdit* prev = nullptr;
    TQorComboBox* combo = nullptr;
    QLineEdit* next = nullptr;
    int writes = 0;
};

// ---- One key, list closed or open ----

enum TFocusAfter { StaysHere, OnNext, OnPrev };

struct ComboKeyCase {
    const char* name;
    int start;
    bool open;
    Qt::Key key;
    int shownRow; // the list's row while open, else the selected item
    bool openAfter;
    TFocusAfter focus;
    // The item the ECU must hold after the key.
    int ecuItem;
};

// Mixing in WithParamInterface gives the ECU fixture a parameter.
class ComboKeys : public ComboEcu, public testing::WithParamInterface<ComboKeyCase> {};

TEST_P(ComboKeys, DoWhatTheTableSays)
{
    const ComboKeyCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(c.start));
    if (c.open) {
        Press(Qt::Key_Return);
        ASSERT_TRUE(combo->ListOpen());
    }
    Press(c.key);
    EXPECT_EQ(combo->ListOpen(), c.openAfter);
    // While the list is open, compares the highlighted row; while it is closed, the selected item.
    EXPECT_EQ(c.openAfter ? ListRow() : combo->currentIndex(), c.shownRow);
    if (c.focus == StaysHere)
        EXPECT_TRUE(HoldsTheKeyboard());
    else
        EXPECT_EQ(QApplication::focusWidget(), c.focus == OnNext ? next : prev);
    EXPECT_EQ(EcuItem(), c.ecuItem);
    // Whatever the key, the bits outside 5-7 keep 0x15.
    EXPECT_EQ(EcuByte(SondaByte) & 0x1F, OtherBits);
    // Closes a list left open, so it does not carry into the next case.
    if (combo->ListOpen())
        combo->hidePopup();
}

// With the list closed, Up and Down leave for the neighbouring controls, while Home and End choose
// an item and write it at once. With the list open, Up and Down only move the highlight, wrapping
// between 7 and 0, and nothing reaches the ECU before Enter.
const ComboKeyCase ComboKeyCases[] = {
    {"ClosedEnterOpens", 1, false, Qt::Key_Return, 1, true, StaysHere, 1},
    {"ClosedDownGoesToNextControl", 1, false, Qt::Key_Down, 1, false, OnNext, 1},
    {"ClosedUpGoesToPrevControl", 1, false, Qt::Key_Up, 1, false, OnPrev, 1},
    {"ClosedPageDownDoesNothing", 1, false, Qt::Key_PageDown, 1, false, StaysHere, 1},
    {"ClosedPageUpDoesNothing", 1, false, Qt::Key_PageUp, 1, false, StaysHere, 1},
    {"ClosedLeftDoesNothing", 1, false, Qt::Key_Left, 1, false, StaysHere, 1},
    {"ClosedRightDoesNothing", 1, false, Qt::Key_Right, 1, false, StaysHere, 1},
    {"ClosedEscapeChangesNothing", 1, false, Qt::Key_Escape, 1, false, StaysHere, 1},
    {"ClosedHomeChoosesAndWritesTheFirst", 3, false, Qt::Key_Home, 0, false, StaysHere, 0},
    {"ClosedEndChoosesAndWritesTheLast", 3, false, Qt::Key_End, 7, false, StaysHere, 7},
    {"OpenDownMovesInTheList", 1, true, Qt::Key_Down, 2, true, StaysHere, 1},
    {"OpenUpMovesInTheList", 1, true, Qt::Key_Up, 0, true, StaysHere, 1},
    {"OpenDownOnTheLastWrapsToTheFirst", 7, true, Qt::Key_Down, 0, true, StaysHere, 7},
    {"OpenUpOnTheFirstWrapsToTheLast", 0, true, Qt::Key_Up, 7, true, StaysHere, 0},
    {"OpenLeftDoesNothing", 1, true, Qt::Key_Left, 1, true, StaysHere, 1},
    {"OpenRightDoesNothing", 1, true, Qt::Key_Right, 1, true, StaysHere, 1},
    {"OpenEnterCommitsAndCloses", 2, true, Qt::Key_Return, 2, false, StaysHere, 2},
    {"OpenEscapeCloses", 2, true, Qt::Key_Escape, 2, false, StaysHere, 2},
};
INSTANTIATE_TEST_SUITE_P(Table, ComboKeys, testing::ValuesIn(ComboKeyCases),
                         [](const testing::TestParamInfo<ComboKeyCase>& c) { return std::string(c.param.name); });

// ---- Sequences ----

TEST_F(ComboEcu, EnterOpensAndASecondEnterWritesTheChoice)
{
    ASSERT_NO_FATAL_FAILURE(Start(1));
    Press(Qt::Key_Return);
    // Two Downs from item 1 highlight item 3.
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    EXPECT_EQ(EcuItem(), 1) << "nothing is written while the list is open";
    Press(Qt::Key_Return);
    EXPECT_FALSE(combo->ListOpen());
    EXPECT_EQ(EcuItem(), 3);
    EXPECT_EQ(EcuByte(SondaByte) & 0x1F, OtherBits);
    EXPECT_EQ(combo->currentIndex(), 3);
    // The committed item becomes the one Escape returns to later.
    EXPECT_EQ(combo->EntryIndex(), 3);
    EXPECT_TRUE(HoldsTheKeyboard());
}

TEST_F(ComboEcu, EscapeInTheOpenListReturnsToTheEntryItemAndWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start(1));
    Press(Qt::Key_Return);
    for (int i = 0; i < 3; ++i)
        Press(Qt::Key_Down);
    // Item 1 plus three Downs gives row 4.
    ASSERT_EQ(ListRow(), 4);
    Press(Qt::Key_Escape);
    EXPECT_FALSE(combo->ListOpen());
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(EcuItem(), 1);
    EXPECT_EQ(writes, 0);
}

TEST_F(ComboEcu, LeavingWithTheListOpenClosesItAndWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start(1));
    Press(Qt::Key_Return);
    Press(Qt::Key_Down);
    // Moves the focus away while the list is open.
    next->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_FALSE(combo->ListOpen());
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(EcuItem(), 1);
    EXPECT_EQ(writes, 0);
}

TEST_F(ComboEcu, ANotificationWhileTheListIsOpenMovesTheChoiceAndTheEntryItem)
{
    ASSERT_NO_FATAL_FAILURE(Start(1));
    Press(Qt::Key_Return);
    Press(Qt::Key_Down);
    // SetData writes 5 itself and notifies the open combo; the counter is reset so only later
    // writes count.
    ASSERT_TRUE(Number("TIPO_SONDA_LAMBDA").SetData(5));
    writes = 0;
    // The notification moves both the highlight and the entry item, so Escape returns to 5.
    EXPECT_EQ(ListRow(), 5);
    EXPECT_EQ(combo->EntryIndex(), 5);
    Press(Qt::Key_Escape);
    EXPECT_EQ(combo->currentIndex(), 5);
    EXPECT_EQ(EcuItem(), 5);
    EXPECT_EQ(writes, 0);
}

TEST_F(ComboEcu, ANotificationSelectsWithoutWritingBack)
{
    ASSERT_NO_FATAL_FAILURE(Start(1));
    ASSERT_TRUE(SetEcuByte(SondaByte, (6 << 5) | OtherBits));
    // Load reads item 6 and notifies the combo, which selects it without writing back.
    ASSERT_TRUE(Number("TIPO_SONDA_LAMBDA").Load());
    EXPECT_EQ(combo->currentIndex(), 6);
    EXPECT_EQ(writes, 0);
}

TEST_F(ComboEcu, FreshDataFromTheRefresherBecomesTheItemEscapeReturnsTo)
{
    ASSERT_NO_FATAL_FAILURE(Start(1));
    TQorNumber& number = Number("TIPO_SONDA_LAMBDA");
    int raw = (6 << 5) | OtherBits;
    // The raw value arrives by pointer, as from a refresher pass. It marks the data valid and
    // becomes the entry item, while the ECU still holds 1.
    number.NotifyData(WM_DATAAVAILABLE, reinterpret_cast<WPARAM>(&raw), 0);
    EXPECT_EQ(combo->currentIndex(), 6) << "shown without asking the ECU, which holds item 1";
    EXPECT_TRUE(number.DataValid());
    Press(Qt::Key_Return);
    ASSERT_TRUE(combo->ListOpen());
    Press(Qt::Key_Down);
    Press(Qt::Key_Escape);
    EXPECT_EQ(combo->currentIndex(), 6);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(EcuItem(), 1);
}

TEST_F(ComboEcu, NewItemTextsKeepTheParametersItemAndWriteNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start(5));
    // After the texts are cleared and refilled, the combo must show the parameter's item 5 again.
    combo->clear();
    combo->addItems({"Q0", "Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7"});
    EXPECT_EQ(combo->currentIndex(), 5);
    EXPECT_EQ(combo->EntryIndex(), 5);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(EcuItem(), 5);
}

TEST_F(ComboEcu, TypingALetterWritesTheFirstItemStartingWithItAndNeverCycles)
{
    ASSERT_NO_FATAL_FAILURE(Start(3));
    // The first item starting with P is item 0, and it is written once.
    Type("P");
    EXPECT_EQ(combo->currentIndex(), 0) << "the first item starting with P";
    EXPECT_EQ(EcuItem(), 0);
    EXPECT_EQ(writes, 1);
    // A second P neither moves on to P1 nor writes item 0 again.
    Type("P");
    EXPECT_EQ(combo->currentIndex(), 0) << "no cycling to the next P item";
    EXPECT_EQ(writes, 1) << "the item held is not written again";
    Type("x");
    EXPECT_EQ(combo->currentIndex(), 0) << "no item starts with x";
    EXPECT_EQ(EcuItem(), 0);
    EXPECT_TRUE(combo->hasFocus());
}

TEST_F(ComboEcu, TheWheelChangesTheChoiceOnlyWithTheFocus)
{
    ASSERT_NO_FATAL_FAILURE(Start(3));
    prev->setFocus(Qt::TabFocusReason);
    // A wheel step over the combo while prev holds the focus changes nothing.
    Wheel(combo, {60, 12}, -1);
    EXPECT_FALSE(combo->hasFocus());
    EXPECT_EQ(combo->currentIndex(), 3);
    EXPECT_EQ(EcuItem(), 3);
    EXPECT_EQ(writes, 0);

    combo->setFocus(Qt::TabFocusReason);
    // With the focus, the same step moves from item 3 to item 4 and writes it.
    Wheel(combo, {60, 12}, -1);
    EXPECT_EQ(combo->currentIndex(), 4);
    EXPECT_EQ(EcuItem(), 4);
}

TEST_F(ComboEcu, AValueWithoutAnItemSelectsNothingAndIsNeverWrittenAsMinusOne)
{
    combo->clear();
    combo->addItems({"A", "B", "C", "D"});
    // Item 6 has no entry among four items, so the combo selects nothing, -1.
    ASSERT_TRUE(SetEcuByte(SondaByte, (6 << 5) | OtherBits));
    ASSERT_TRUE(combo->InitData());
    EXPECT_EQ(combo->currentIndex(), -1);
    combo->setFocus(Qt::TabFocusReason);
    // Opening the list, closing it and leaving must not write "no item".
    Press(Qt::Key_Return);
    Press(Qt::Key_Escape);
    Press(Qt::Key_Tab);
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(EcuByte(SondaByte), (6 << 5) | OtherBits);

    // Enter in the list writes the item it highlights, never "no item".
    combo->setFocus(Qt::TabFocusReason);
    // The second Enter commits the row the open list highlights, item 0, so the byte becomes 0x15.
    Press(Qt::Key_Return);
    Press(Qt::Key_Return);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(EcuByte(SondaByte), (0 << 5) | OtherBits);
}

TEST_F(ComboEcu, ARefusedChoiceShowsTheStoredItemAgain)
{
    ASSERT_NO_FATAL_FAILURE(Start(1));
    // The read-only parameter refuses the committed choice, so both the shown item and the entry
    // item return to 1.
    Number("TIPO_SONDA_LAMBDA").SetReadOnly(true);
    Press(Qt::Key_Return);
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->EntryIndex(), 1);
    EXPECT_EQ(EcuItem(), 1);
}

TEST_F(ComboEcu, AMousePickInTheOpenListIsWritten)
{
    ASSERT_NO_FATAL_FAILURE(Start(1));
    // A click at (60, 12) inside the combo opens the list.
    QTest::mouseClick(combo, Qt::LeftButton, {}, {60, 12});
    ASSERT_TRUE(combo->ListOpen());
    // The list takes no click within a double-click time of opening.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QAbstractItemView* list = combo->view();
    // Row 4's rectangle in the list viewport; the click lands at its centre.
    const QRect item = list->visualRect(combo->model()->index(4, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_FALSE(combo->ListOpen());
    EXPECT_EQ(EcuItem(), 4);
}

TEST_F(ComboEcu, AClickOutsideTheOpenListClosesItWithoutWriting)
{
    ASSERT_NO_FATAL_FAILURE(Start(1));
    Press(Qt::Key_Return);
    Press(Qt::Key_Down);
    // (-40, -40) lies outside the popup window.
    QTest::mouseClick(combo->view()->window(), Qt::LeftButton, {}, {-40, -40});
    EXPECT_FALSE(combo->ListOpen());
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(writes, 0);
}

class ComboFailingEcu : public ComboEcu {
protected:
    void SetUp() override
    {
        // The fault reaches the simulator before ComboEcu::SetUp connects.
        SetEnv("SERQOR_SIM_FAULTS", "write@165");
        ComboEcu::SetUp();
    }
};

TEST_F(ComboFailingEcu, AFailedWriteShowsTheItemTheEcuHolds)
{
    // Whatever item the simulator holds at the start.
    const int held = EcuItem();
    combo->InitData();
    combo->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Return);
    Press(Qt::Key_Down);
    // Down then Enter tries to write the next item; the write fails, so the combo shows the held
    // item again.
    Press(Qt::Key_Return);
    EXPECT_EQ(EcuItem(), held);
    EXPECT_EQ(combo->currentIndex(), held);
}

// ---- Without a device ----

TEST(ComboBox, ValueToItemRoundsHalfUp)
{
    TQorNumber tenths(nullptr);
    tenths.SetTransformationType(ttFormula);
    tenths.SetCoeffD(10); // user value = raw / 10
    TQorComboBox combo;
    combo.addItems({"0", "1", "2", "3"});
    combo.SetNumber(&tenths);
    // Raw 26 and 24 give 2.6 and 2.4, which round to items 3 and 2. Raw 35 gives 3.5, which rounds
    // up to 4, and 44 gives 4.4; both lie past the last item 3, so nothing is selected.
    struct {
        int raw;
        int item;
    } const cases[] = {{26, 3}, {24, 2}, {0, 0}, {35, -1}, {44, -1}};
    for (const auto& c : cases) {
        tenths.InitData(&c.raw);
        tenths.NotifyData(WM_DATACHANGED, 0, 0);
        EXPECT_EQ(combo.currentIndex(), c.item) << "raw " << c.raw;
    }
    // -1 and the no-table marker map to no item; -0.4 rounds to item 0.
    EXPECT_EQ(combo.ItemOf(-1), -1);
    EXPECT_EQ(combo.ItemOf(ConversionNoTableValue), -1);
    EXPECT_EQ(combo.ItemOf(-0.4), 0);
}

TEST(ComboBox, StartsAsAPickListWithItsLabelAndForgetsItsParameter)
{
    QWidget window;
    auto* combo = new TQorComboBox(&window);
    EXPECT_FALSE(combo->isEditable());
    // The combo's label lives under the combo's parent.
    EXPECT_EQ(combo->ComboLabel()->parentWidget(), &window);
    auto number = std::make_unique<TQorNumber>(nullptr);
    combo->SetNumber(number.get());
    number.reset();
    // Destroying the number clears the combo's pointer; InitData then still succeeds.
    EXPECT_EQ(combo->Value(), nullptr);
    EXPECT_TRUE(combo->InitData());
}

} // namespace
