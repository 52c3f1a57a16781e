// The unbound number fields: normalising to the limits and the step, the
// limit setters, the keys, the skipping focus chain and the labelled edit's
// moves by mouse.
#include "controls/TChildLabel.h"
#include "controls/fields/TNumericEdit.h"
#include "controls/fields/TQorLabeledEdit.h"
#include "platform/Locale.h"
#include "tests/controls/ControlTestSupport.h"
#include "tests/maps/MapTestSupport.h"

#include <QClipboard>
#include <QTest>

namespace {

// Fixture that puts every field on one window. The decimal separator is forced to '.' so that
// typed and expected texts are the same on any locale. The destructor passes 0 to clear the
// override again, so later tests are not affected by it.
class NumberField : public testing::Test {
protected:
    NumberField()
    {
        SetDecimalSeparatorOverride('.');
        window.resize(400, 300);
    }
    ~NumberField() override { SetDecimalSeparatorOverride(0); }

    // Index 1 of SetLimit is the maximum and index 2 the minimum, as
    // SetLimitRefusesToCrossTheOtherLimit shows. The maximum is set first, the same order that
    // test uses to widen a range upward. In the cases, limits of 0 and 0 with a precision of 0
    // leave the value untouched; NoLimitsNoStep reads -1234.5 unchanged.
    TNumericEdit* Edit(int top, double min, double max, double precision)
    {
        auto* edit = new TNumericEdit(&window);
        edit->setGeometry(10, top, 80, 22);
        edit->SetLimit(1, max);
        edit->SetLimit(2, min);
        edit->SetPrecision(precision);
        return edit;
    }

    QWidget window;
};

// The text is set directly, without typing. `expected` is what GetDouble must return for it.
struct ReadCase {
    const char* name;
    double min, max, precision;
    const char* text;
    double expected;
};

class ReadsNormalised : public NumberField, public testing::WithParamInterface<ReadCase> {};

// GetDouble first clamps to the limits, then rounds to a multiple of the precision, with halves
// going up. With a step of 5, 42 gives 40 and 42.5 gives 45. With a step of 0.5, -0.25 gives 0 and
// 0.25 gives 0.5. Text that is not a number gives the confirmed value, which is 0 on a new field.
// The shown text stays exactly as it was set.
TEST_P(ReadsNormalised, ClampedThenStepped)
{
    const ReadCase& c = GetParam();
    TNumericEdit* edit = Edit(10, c.min, c.max, c.precision);
    edit->setText(QString::fromLatin1(c.text));
    EXPECT_DOUBLE_EQ(edit->GetDouble(), c.expected);
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadsNormalised,
    testing::Values(ReadCase{"DownToTheStep", 0, 100, 5, "42", 40}, ReadCase{"HalfwayGoesUp", 0, 100, 5, "42.5", 45},
                    ReadCase{"AboveTheMaximum", 0, 100, 5, "150", 100}, ReadCase{"BelowTheMinimum", 10, 100, 0, "3", 10},
                    ReadCase{"NegativeHalfwayGoesUp", 0, 0, 0.5, "-0.25", 0},
                    ReadCase{"PositiveHalfwayGoesUp", 0, 0, 0.5, "0.25", 0.5},
                    ReadCase{"NoLimitsNoStep", 0, 0, 0, "-1234.5", -1234.5},
                    ReadCase{"NotANumberIsTheConfirmedValue", 0, 100, 5, "abc", 0}),
    CaseTitle());

// Unlike setText, SetDouble writes the normalised value back into the text and confirms it. 3 is
// below the minimum of 10 and becomes 10. 47 is nearer 45 than 50 on a step of 5, so it becomes
// 45.
TEST_F(NumberField, SetDoubleShowsTheViolatedLimitAndConfirmsIt)
{
    TNumericEdit* edit = Edit(10, 10, 100, 5);
    edit->SetDouble(3);
    EXPECT_EQ(edit->text(), "10");
    EXPECT_EQ(edit->ConfirmedValue(), 10);
    edit->SetDouble(47);
    EXPECT_EQ(edit->text(), "45");
    EXPECT_EQ(edit->ConfirmedValue(), 45);
}

// A limit that would pass the other one is refused and left unchanged: a minimum of 50 against a
// maximum of 20, or a maximum of -5 against a minimum of 0. Once the maximum is 80, the same
// minimum of 50 is accepted.
TEST_F(NumberField, SetLimitRefusesToCrossTheOtherLimit)
{
    TNumericEdit* edit = Edit(10, 0, 20, 0);
    EXPECT_FALSE(edit->SetLimit(2, 50));
    EXPECT_EQ(edit->MinValue(), 0);
    EXPECT_FALSE(edit->SetLimit(1, -5));
    EXPECT_EQ(edit->MaxValue(), 20);
    // Widened upward by the maximum first.
    EXPECT_TRUE(edit->SetLimit(1, 80));
    EXPECT_TRUE(edit->SetLimit(2, 50));
    EXPECT_EQ(edit->GetLimit(1), 80);
    EXPECT_EQ(edit->GetLimit(2), 50);
}

// Two SetLimit calls as (index, value) pairs, followed by the minimum and maximum expected
// afterwards.
struct RangeCase {
    const char* name;
    int firstIndex;
    double first;
    int secondIndex;
    double second;
    double min, max;
};

class SetsARange : public NumberField, public testing::WithParamInterface<RangeCase> {};

// From no range at all, both limits give the range in either order, negative ones too.
TEST_P(SetsARange, FromNoRange)
{
    // Both kinds of field start with no range. In NegativeMaximumFirst the maximum of -10 must be
    // accepted even though it lies below the current minimum of 0. The existing-range test refuses
    // that kind of crossing.
    const RangeCase& c = GetParam();
    TNumericEdit* edit = Edit(10, 0, 0, 0);
    TQorLabeledEdit labelled(&window);
    // One list of setters drives the TNumericEdit and the TQorLabeledEdit through the same pair of
    // calls, so both classes are held to the same rules.
    for (auto set : {std::function<bool(int, double)>([&](int i, double v) { return edit->SetLimit(i, v); }),
                     std::function<bool(int, double)>([&](int i, double v) { return labelled.SetLimit(i, v); })}) {
        EXPECT_TRUE(set(c.firstIndex, c.first));
        EXPECT_TRUE(set(c.secondIndex, c.second));
    }
    EXPECT_EQ(edit->MinValue(), c.min);
    EXPECT_EQ(edit->MaxValue(), c.max);
    EXPECT_EQ(labelled.MinValue(), c.min);
    EXPECT_EQ(labelled.MaxValue(), c.max);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetsARange,
                         testing::Values(RangeCase{"NegativeMaximumFirst", 1, -10, 2, -50, -50, -10},
                                         RangeCase{"NegativeMinimumFirst", 2, -50, 1, -10, -50, -10},
                                         RangeCase{"PositiveMinimumFirst", 2, 10, 1, 100, 10, 100},
                                         RangeCase{"PositiveMaximumFirst", 1, 100, 2, 10, 10, 100}),
                         CaseTitle());

// With validation off, Tab still clamps the typed 150 to the maximum of 100 and confirms it. The
// second field exists only so that Tab has somewhere to move the focus.
TEST_F(NumberField, LeavingWithoutValidationConfirmsTheClampedText)
{
    TNumericEdit* edit = Edit(10, 0, 100, 5);
    edit->SetValidation(false);
    TNumericEdit* other = Edit(40, 0, 0, 0);
    ShowActive(window);
    edit->setFocus();
    edit->selectAll();
    Type("150");
    Press(Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(edit->text(), "100");
    EXPECT_EQ(edit->ConfirmedValue(), 100);
}

// Validation is left as constructed here. Leaving by Tab, or pressing Escape, drops the typed 55
// and shows the confirmed 7 again. Only Return confirms, here the 60.
TEST_F(NumberField, LeavingWithValidationDropsUnconfirmedTyping)
{
    TNumericEdit* edit = Edit(10, 0, 100, 0);
    Edit(40, 0, 0, 0);
    edit->SetDouble(7);
    ShowActive(window);
    edit->setFocus();
    edit->selectAll();
    Type("55");
    Press(Qt::Key_Tab);
    EXPECT_EQ(edit->text(), "7");
    edit->setFocus();
    edit->selectAll();
    Type("55");
    Press(Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "7");
    Type("60");
    Press(Qt::Key_Return);
    EXPECT_EQ(edit->ConfirmedValue(), 60);
}

// Return confirms 42 as 40 on a step of 5. This field has no next control, so the focus stays and
// the whole new text is selected.
TEST_F(NumberField, EnterConfirmsAndSelectsAllAtTheEndOfTheChain)
{
    TNumericEdit* edit = Edit(10, 0, 100, 5);
    ShowActive(window);
    edit->setFocus();
    edit->selectAll();
    Type("42");
    Press(Qt::Key_Return);
    EXPECT_EQ(edit->text(), "40");
    EXPECT_EQ(edit->ConfirmedValue(), 40);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "40");
}

// `typed` goes in key by key. `shown` is the text that must remain after the filter.
// `disableLimit` feeds SetDisableLimit.
struct KeyCase {
    const char* name;
    double min, max, precision;
    bool disableLimit;
    const char* typed;
    const char* shown;
};

class FiltersKeys : public NumberField, public testing::WithParamInterface<KeyCase> {};

// Each key is filtered on its own. A minus is allowed only as the first character, and only if the
// limits permit negatives; limits of 0 to 100 refuse it unless SetDisableLimit(true) is set. Only
// one separator is allowed, and none with a whole step such as 5. Letters are dropped. For
// example, "1.2.3" becomes "1.23".
TEST_P(FiltersKeys, OnlyTheCharactersOfAPossibleNumber)
{
    const KeyCase& c = GetParam();
    TNumericEdit* edit = Edit(10, c.min, c.max, c.precision);
    edit->SetDisableLimit(c.disableLimit);
    ShowActive(window);
    edit->setFocus();
    edit->clear();
    Type(c.typed);
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FiltersKeys,
    testing::Values(KeyCase{"MinusAtTheStartWithoutLimits", 0, 0, 0, false, "-12", "-12"},
                    KeyCase{"NoMinusWithPositiveLimits", 0, 100, 0, false, "-12", "12"},
                    KeyCase{"MinusWithLimitsTurnedOff", 0, 100, 0, true, "-12", "-12"},
                    KeyCase{"MinusOnlyAtTheStart", 0, 0, 0, false, "1-2", "12"},
                    KeyCase{"OneSeparatorWithoutAStep", 0, 0, 0, false, "1.2.3", "1.23"},
                    KeyCase{"NoSeparatorWithAWholeStep", 0, 0, 5, false, "1.5", "15"},
                    KeyCase{"SeparatorWithADecimalStep", 0, 0, 0.5, false, "1.5", "1.5"},
                    KeyCase{"LettersAreSwallowed", 0, 0, 0, false, "1a2", "12"}),
    CaseTitle());

struct PasteCase {
    const char* name;
    double min, max, precision;
    const char* pasted;
    const char* shown;
};

// The starting value of 7 is there so that a refused paste can be seen: the text stays "7". An
// accepted paste replaces it.
class FiltersPaste : public NumberField, public testing::WithParamInterface<PasteCase> {};

// Pasting over the whole text takes what typing would take, and refuses the rest.
TEST_P(FiltersPaste, OnlyAPossibleNumber)
{
    const PasteCase& c = GetParam();
    TNumericEdit* edit = Edit(10, c.min, c.max, c.precision);
    edit->SetDouble(7);
    ShowActive(window);
    edit->setFocus();
    edit->selectAll();
    // This writes to the system clipboard. Ctrl+V then pastes over the full selection made by
    // selectAll.
    QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
}

// "1.6" on a step of 1 is refused as a whole and not truncated. "-5" under limits of 0 to 255 and
// "12a" are refused as well.
INSTANTIATE_TEST_SUITE_P(Cases, FiltersPaste,
                         testing::Values(PasteCase{"WholeNumberOnAWholeStep", 0, 255, 1, "16", "16"},
                                         PasteCase{"DecimalOnAWholeStep", 0, 255, 1, "1.6", "7"},
                                         PasteCase{"DecimalWithoutAStep", 0, 0, 0, "1.6", "1.6"},
                                         PasteCase{"NegativeBelowPositiveLimits", 0, 255, 0, "-5", "7"},
                                         PasteCase{"Letters", 0, 0, 0, "12a", "7"}),
                         CaseTitle());

// The labelled edit with precision 0 drops the separator, so "1.5" becomes "15". After
// SetPrecision(0.1) it takes "1.5". A plain TNumericEdit with precision 0 takes "1.5" as well, so
// the two classes differ here.
TEST_F(NumberField, LabelledEditWithoutAStepRefusesDecimals)
{
    TQorLabeledEdit labelled(&window);
    labelled.setGeometry(10, 100, 80, 22);
    TNumericEdit* edit = Edit(10, 0, 0, 0);
    ShowActive(window);
    labelled.setFocus();
    labelled.clear();
    Type("1.5");
    EXPECT_EQ(labelled.text(), "15");
    labelled.SetPrecision(0.1);
    labelled.clear();
    Type("1.5");
    EXPECT_EQ(labelled.text(), "1.5");
    edit->setFocus();
    edit->clear();
    Type("1.5");
    EXPECT_EQ(edit->text(), "1.5");
}

// The links run first, hidden, last and back. GetNextControl skips the hidden middle field, so
// Down and Up jump straight between first and last.
TEST_F(NumberField, ChainSkipsHiddenFields)
{
    TNumericEdit* first = Edit(10, 0, 0, 0);
    TNumericEdit* hidden = Edit(40, 0, 0, 0);
    TNumericEdit* last = Edit(70, 0, 0, 0);
    first->SetNextControl(hidden);
    hidden->SetNextControl(last);
    last->SetPrevControl(hidden);
    hidden->SetPrevControl(first);
    ShowActive(window);
    hidden->hide();
    first->setFocus();
    EXPECT_EQ(first->GetNextControl(), last);
    Press(Qt::Key_Down);
    EXPECT_TRUE(last->hasFocus());
    Press(Qt::Key_Up);
    EXPECT_TRUE(first->hasFocus());
    // Nothing before the first: the key is used up and the focus stays.
    Press(Qt::Key_Up);
    EXPECT_TRUE(first->hasFocus());
}

// a and b link to each other and both are hidden. The walk from start must still end, returning
// nullptr. Down then leaves the focus on start.
TEST_F(NumberField, ChainOfHiddenFieldsInARingEnds)
{
    TNumericEdit* start = Edit(10, 0, 0, 0);
    TNumericEdit* a = Edit(40, 0, 0, 0);
    TNumericEdit* b = Edit(70, 0, 0, 0);
    start->SetNextControl(a);
    a->SetNextControl(b);
    b->SetNextControl(a);
    ShowActive(window);
    a->hide();
    b->hide();
    EXPECT_EQ(start->GetNextControl(), nullptr);
    start->setFocus();
    Press(Qt::Key_Down);
    EXPECT_TRUE(start->hasFocus());
}

// Deleting the linked control clears the link. Both the raw NextControl and the hidden-skipping
// GetNextControl then give nullptr.
TEST_F(NumberField, ChainLinkGoesWithItsControl)
{
    TNumericEdit* start = Edit(10, 0, 0, 0);
    auto* next = Edit(40, 0, 0, 0);
    start->SetNextControl(next);
    delete next;
    EXPECT_EQ(start->NextControl(), nullptr);
    EXPECT_EQ(start->GetNextControl(), nullptr);
}

// Fixture with the labelled edit at (100, 100), 80 by 24. Drag presses at `from`, sends one move
// event to `to` with the left button held, then releases at `to`. All points are in the edit's own
// coordinates.
class LabelledDrag : public NumberField {
protected:
    LabelledDrag()
    {
        edit = new TQorLabeledEdit(&window);
        edit->setGeometry(100, 100, 80, 24);
    }

    void Drag(QPoint from, QPoint to)
    {
        QTest::mouseMove(edit, from);
        QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), edit->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &move);
        QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, to);
    }

    TQorLabeledEdit* edit;
};

// A move by -43 takes x from 100 to 57, which snaps down to 50. The next drag, by -53 and -120,
// would reach (-3, -20); both coordinates stop at 0. After the release no drag zone is left.
TEST_F(LabelledDrag, MovesSnapDownToTenAndStopAtZero)
{
    ShowActive(window);
    Drag({40, 12}, {40 - 43, 12});
    EXPECT_EQ(edit->x(), 50);
    EXPECT_EQ(edit->y(), 100);
    Drag({40, 12}, {40 - 53, 12 - 120});
    EXPECT_EQ(edit->x(), 0);
    EXPECT_EQ(edit->y(), 0);
    EXPECT_EQ(edit->Zone(), TQorLabeledEdit::dzNone);
}

// Pressing at x 78 grabs the right border, and a 20-pixel move gives a width of 100. Pulled far
// left, the right edge stops at MinimumSide while x stays 100. Grabbing the left border at x 1 and
// pulling right keeps the right edge at 100 + MinimumSide - 1. The bottom border (y 22) and the
// top border (y 1) stop at MinimumSide in the same way.
TEST_F(LabelledDrag, EdgesFollowTheMouseAndKeepTheMinimumSize)
{
    edit->SetResizingMode(raHorizontal | raVertical | raMove);
    ShowActive(window);
    Drag({78, 12}, {98, 12});
    EXPECT_EQ(edit->width(), 100);
    Drag({98, 12}, {-200, 12});
    EXPECT_EQ(edit->width(), edit->MinimumSide());
    EXPECT_EQ(edit->x(), 100);
    Drag({1, 12}, {200, 12});
    EXPECT_EQ(edit->width(), edit->MinimumSide());
    EXPECT_EQ(edit->geometry().right(), 100 + edit->MinimumSide() - 1);
    Drag({8, 22}, {8, -100});
    EXPECT_EQ(edit->height(), edit->MinimumSide());
    Drag({8, 1}, {8, 300});
    EXPECT_EQ(edit->height(), edit->MinimumSide());
}

// SetLockControl(true) makes the same drag that moves an unlocked edit leave it at (100, 100).
TEST_F(LabelledDrag, LockedEditDoesNotMove)
{
    edit->SetLockControl(true);
    ShowActive(window);
    Drag({40, 12}, {0, 12});
    EXPECT_EQ(edit->pos(), QPoint(100, 100));
}

// The edit is 80 by 24. A distance of 30 and a negative distance both give a border of 8, while 5
// is taken as it is.
TEST_F(LabelledDrag, ResizingBorderBelowTheSmallerSide)
{
    edit->SetResizingDistance(30);
    EXPECT_EQ(edit->ResizingBorder(), 8);
    edit->SetResizingDistance(-1);
    EXPECT_EQ(edit->ResizingBorder(), 8);
    edit->SetResizingDistance(5);
    EXPECT_EQ(edit->ResizingBorder(), 5);
}

} // namespace
