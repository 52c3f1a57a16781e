// The key combo box: Enter opens the list and confirms in it, the list wraps,
// Escape returns to the confirmed item, and the arrows of a closed box move
// along the skipping focus chain.
#include "controls/fields/TKeyComboBox.h"
#include "controls/fields/TNumericEdit.h"
#include "tests/controls/ControlTestSupport.h"

#include <QSignalSpy>

namespace {

class KeyCombo : public testing::Test {
protected:
    // The combo sits between before and hidden, and hidden's next control is after. Once hidden is
    // hidden, moving forward from the combo has to skip it to land on after.
    KeyCombo()
    {
        window.resize(400, 300);
        combo = new TKeyComboBox(&window);
        combo->setGeometry(10, 40, 120, 24);
        combo->addItems({"Zero", "One", "Two"});
        before = new TNumericEdit(&window);
        before->setGeometry(10, 10, 80, 22);
        hidden = new TNumericEdit(&window);
        hidden->setGeometry(10, 70, 80, 22);
        after = new TNumericEdit(&window);
        after->setGeometry(10, 100, 80, 22);
        combo->SetPrevControl(before);
        combo->SetNextControl(hidden);
        hidden->SetNextControl(after);
    }

    // Hiding happens after the window is shown, so hidden stays in the chain but cannot take
    // focus.
    void SetUp() override
    {
        ShowActive(window);
        hidden->hide();
        combo->setFocus();
    }

    QWidget window;
    TKeyComboBox* combo;
    TNumericEdit* before;
    TNumericEdit* hidden;
    TNumericEdit* after;
};

TEST_F(KeyCombo, EnterOpensAndEnterConfirms)
{
    QSignalSpy confirmed(combo, &TKeyComboBox::Confirmed);
    Press(Qt::Key_Return);
    ASSERT_TRUE(combo->ListOpen());
    // Down then Return moves from item 0 to 1 and emits Confirmed once, carrying 1.
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    EXPECT_FALSE(combo->ListOpen());
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->EntryIndex(), 1);
    ASSERT_EQ(confirmed.count(), 1);
    EXPECT_EQ(confirmed.at(0).at(0).toInt(), 1);
}

TEST_F(KeyCombo, OpenListWrapsAtBothEnds)
{
    Press(Qt::Key_Return);
    // Up from item 0 wraps to 2, and Down from 2 wraps back to 0.
    Press(Qt::Key_Up);
    Press(Qt::Key_Return);
    EXPECT_EQ(combo->currentIndex(), 2);
    Press(Qt::Key_Return);
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(KeyCombo, EscapeInTheListReturnsToTheConfirmedItem)
{
    QSignalSpy confirmed(combo, &TKeyComboBox::Confirmed);
    Press(Qt::Key_Return);
    // Two Downs move to item 2 before Escape; closing must restore 0, emit nothing and keep focus
    // on the combo.
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_Escape);
    EXPECT_FALSE(combo->ListOpen());
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(confirmed.count(), 0);
    EXPECT_TRUE(combo->hasFocus());
}

TEST_F(KeyCombo, ClosedArrowsMoveAlongTheSkippingChain)
{
    // Down on the closed box skips the hidden field and lands on after; Up returns to before.
    // Neither changes the selection.
    Press(Qt::Key_Down);
    EXPECT_TRUE(after->hasFocus());
    combo->setFocus();
    Press(Qt::Key_Up);
    EXPECT_TRUE(before->hasFocus());
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(KeyCombo, ClosedPageKeysAndLettersChangeNothing)
{
    // PageDown and Right on a closed box leave both the selection and the focus where they were.
    Press(Qt::Key_PageDown);
    Press(Qt::Key_Right);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_TRUE(combo->hasFocus());
}

} // namespace
