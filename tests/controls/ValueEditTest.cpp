/*
 * Tests the numeric edit TValueEditEx in three settings: a table of keystroke-filter cases against
 * a bare TQorNumber, a fixture bound to the simulated ECU's MASSIMA_APERTURA_ATTUATORE byte, and
 * offline cases with no link. Each filter case sets the decimal separator override, the number's
 * precision and limits, places the caret or a selection, types keys and compares the resulting
 * text. The ECU fixture sets the fault variable before connecting, writes 100 to the byte unless
 * faults are set, loads it with InitData and focuses the edit, so its tests start from "100" fully
 * selected. Beeps are counted by TBeepCounter and ECU writes are checked through EcuByte.
 */
#include "controls/fields/NumberRules.h"
#include "controls/TChildLabel.h"
#include "controls/TValueEditEx.h"
#include "params/TQorNumber.h"
#include "platform/Locale.h"
#include "tests/controls/ControlEcuFixture.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QMenu>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Used as the ECU address given to SetEcuByte and EcuByte; the same 207 appears in the fault
// strings "write@207" and "read@207,write@207".
constexpr int MassimaApertura = 207; // MASSIMA_APERTURA_ATTUATORE: raw = value, 0..240, Precision 1

// ---- The keystroke filter ----

struct FilterCase {
    // One filter scenario; cases that leave out the last field get '.' as separator, and only the
    // comma-locale cases pass ','.
    const char* name;
    // When false the edit gets no number, so the filter runs with no precision or limits of its
    // own.
    bool bound;
    // Per the cases below, precision 1 or 10 refuses the separator while 0 and 0.05 accept one; a
    // negative valueMin lets a leading minus through, min 0 with max 5000 refuses it, and min and
    // max both 0 also let it through.
    double precision, valueMin, valueMax;
    const char* text;
    int selectionStart, selectionLength; // length 0: the caret at selectionStart
    // Sent key by key with QTest::keyClicks; expected is the whole text after the last key.
    const char* typed;
    const char* expected;
    char separator = '.';
};

class ValueEditKeyFilter : public testing::TestWithParam<FilterCase> {
protected:
    // Resets the separator override with '\0' after each case, as the plain IsNumberText test does
    // at its end, so one case's locale does not reach the next test.
    void TearDown() override { SetDecimalSeparatorOverride('\0'); }
};

TEST_P(ValueEditKeyFilter, LetsThroughOnlyWhatANumberMayHoldThere)
{
    const FilterCase& c = GetParam();
    // Precision and limits are set before SetNumber binds the number, so the edit has them from
    // the first key.
    SetDecimalSeparatorOverride(c.separator);
    TQorNumber number(nullptr);
    number.SetPrecision(c.precision);
    number.SetMinValue(c.valueMin);
    number.SetMaxValue(c.valueMax);
    TValueEditEx edit;
    if (c.bound)
        edit.SetNumber(&number);
    edit.setText(QString::fromLatin1(c.text));
    // Typed keys replace a selection, while length 0 only places the caret. In
    // SecondSeparatorWhenTheFirstIsSelected, start 1 and length 2 select ".2" in "1.25", and
    // typing "." replaces it, giving "1.5".
    if (c.selectionLength > 0)
        edit.setSelection(c.selectionStart, c.selectionLength);
    else
        edit.setCursorPosition(c.selectionStart);
    QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.expected));
}

// Two worked cases: MinusReplacingASelectedMinus selects the "-" of "-5", so the typed minus takes
// its place and "-5" stays; LettersAndSpacesSwallowed drops each of 'a', ' ', '+' and 'e', leaving
// "1".
const FilterCase FilterCases[] = {
    {"DigitsAlways", true, 1, 0, 240, "12", 2, 0, "3", "123"},
    {"Precision1RefusesTheSeparator", true, 1, 0, 240, "12", 2, 0, ".", "12"},
    {"Precision10RefusesTheSeparator", true, 10, 0, 8000, "12", 2, 0, ".", "12"},
    {"Precision005TakesOneSeparator", true, 0.05, 0, 5, "1", 1, 0, ".", "1."},
    {"Precision0TakesTheSeparator", true, 0, 0, 5, "1", 1, 0, ".", "1."},
    {"SecondSeparatorRefused", true, 0.05, 0, 5, "1.2", 3, 0, ".", "1.2"},
    {"SecondSeparatorWhenTheFirstIsSelected", true, 0.05, 0, 5, "1.25", 1, 2, ".", "1.5"},
    {"OtherSeparatorRefused", true, 0.1, 0, 5, "1", 1, 0, ",", "1"},
    {"MinusRefusedWithoutNegativeValues", true, 1, 0, 5000, "", 0, 0, "-", ""},
    {"MinusAtStartWithoutLimits", true, 1, 0, 0, "5", 0, 0, "-", "-5"},
    {"MinusRefusedAfterTheStart", true, 1, 0, 0, "5", 1, 0, "-", "5"},
    {"MinusWithANegativeMinimum", true, 1, -40, 120, "", 0, 0, "-", "-"},
    {"SecondMinusRefused", true, 1, -40, 120, "-5", 0, 0, "-", "-5"},
    {"MinusReplacingASelectedMinus", true, 1, -40, 120, "-5", 0, 1, "-", "-5"},
    {"MinusReplacingTheWholeText", true, 1, -40, 120, "-5", 0, 2, "-9", "-9"},
    {"LettersAndSpacesSwallowed", true, 0, 0, 0, "1", 1, 0, "a +e", "1"},
    {"UnboundTakesTheSeparator", false, 1, 0, 0, "1.5", 3, 0, ".", "1.5."},
    {"UnboundMinusAtStart", false, 1, 0, 0, "5", 0, 0, "-", "-5"},
    {"UnboundMinusElsewhere", false, 1, 0, 0, "5", 1, 0, "-", "5"},
    {"CommaLocaleTakesTheComma", true, 0.1, 0, 5, "1", 1, 0, ",", "1,", ','},
    {"CommaLocaleRefusesThePoint", true, 0.1, 0, 5, "1", 1, 0, ".", "1", ','},
    {"CommaLocalePrecision1RefusesTheComma", true, 1, 0, 5, "1", 1, 0, ",", "1", ','},
};
// Each test is named after its case's name field, so a failure reads as
// Keys/ValueEditKeyFilter.LetsThroughOnlyWhatANumberMayHoldThere/DigitsAlways.
INSTANTIATE_TEST_SUITE_P(Keys, ValueEditKeyFilter, testing::ValuesIn(FilterCases),
                         [](const testing::TestParamInfo<FilterCase>& c) { return std::string(c.param.name); });

// ---- Against the simulated ECU ----

class ValueEditEcu : public TControlEcuTest {
protected:
    // The order matters: the fault variable is set before CreateConnected, the edit is created
    // between two plain edits so it has a widget before and after it in the default tab order, and
    // the ECU byte is written before InitData reads it.
    void SetUp() override
    {
        SetEnv("SERQOR_SIM_FAULTS", faults);
        ASSERT_TRUE(CreateConnected());
        before = PlainEdit(10, 10);
        edit = new TValueEditEx(&window);
        edit->setObjectName(QStringLiteral("QorValEditMassimaApertura"));
        edit->move(300, 10);
        after = PlainEdit(10, 100);
        edit->SetNumber(&Number("MASSIMA_APERTURA_ATTUATORE"));
        // With faults set the byte is left as the simulator holds it, so tests of a faulted
        // fixture compare with stored rather than with 100.
        if (faults.empty()) {
            ASSERT_TRUE(SetEcuByte(MassimaApertura, 100));
        }
        ASSERT_TRUE(edit->InitData());
        // The text InitData showed, kept for tests where the ECU's value is not known in advance.
        stored = edit->text();
        ASSERT_NO_FATAL_FAILURE(ShowActive(window));
        // Focus arrives with the Tab reason; EnteringSelectsTheWholeText expects this to select
        // all of "100".
        edit->setFocus(Qt::TabFocusReason);
    }
    std::string faults;
    QString stored;
    QLineEdit* before = nullptr;
    TValueEditEx* edit = nullptr;
    QLineEdit* after = nullptr;
    // Counts beeps over the fixture's lifetime: tests expect 0 after a good Enter and 1 after a
    // refused or failed one.
    TBeepCounter beeps;
};

TEST_F(ValueEditEcu, EnteringSelectsTheWholeText)
{
    EXPECT_EQ(edit->text(), "100");
    EXPECT_EQ(edit->selectedText(), "100");
}

// 300 is above the 240 maximum, so Enter writes 240, shows it and moves to NextControl without a
// beep: clamping is not treated as an error.
TEST_F(ValueEditEcu, EnterWritesTheClampedValueAndMovesOn)
{
    edit->SetNextControl(after);
    Type("300");
    Press(Qt::Key_Return);
    EXPECT_EQ(EcuByte(MassimaApertura), 240);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(edit->text(), "240");
    EXPECT_EQ(beeps.count, 0);
}

TEST_F(ValueEditEcu, EnterOnAnEmptyTextBeepsRestoresAndKeepsTheFocus)
{
    // Backspace deletes the selected "100", leaving an empty text that Enter refuses with one
    // beep, the stored value shown and selected again, and the focus kept.
    Press(Qt::Key_Backspace);
    ASSERT_EQ(edit->text(), "");
    Press(Qt::Key_Return);
    EXPECT_EQ(beeps.count, 1);
    EXPECT_EQ(edit->text(), "100");
    EXPECT_EQ(edit->selectedText(), "100");
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(EcuByte(MassimaApertura), 100);
}

TEST_F(ValueEditEcu, EnterOnALoneMinusIsNotANumber)
{
    // Rebinding to a number whose minimum is -40 lets the filter accept the minus; Enter then
    // treats a lone "-" as no number and shows the stored temperature again.
    edit->SetNumber(nullptr);
    TQorNumber& temperature = Number("TEMPERATURA_PER_CAMBIO");
    temperature.SetMinValue(-40); // lets the minus through
    edit->SetNumber(&temperature);
    Type("-");
    ASSERT_EQ(edit->text(), "-");
    Press(Qt::Key_Return);
    EXPECT_EQ(beeps.count, 1);
    // The expected text is GetDouble truncated to an int, since the value is shown without
    // decimals.
    EXPECT_EQ(edit->text().toStdString(), std::to_string(static_cast<int>(temperature.GetDouble())));
}

TEST_F(ValueEditEcu, EscapeShowsTheStoredValueAgain)
{
    // Escape throws the typing away without a write and selects the shown value again.
    Type("55");
    Press(Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "100");
    EXPECT_EQ(edit->selectedText(), "100");
    EXPECT_EQ(EcuByte(MassimaApertura), 100);
}

TEST_F(ValueEditEcu, LeavingWithValidationDiscardsTheTyping)
{
    // Validation is on unless SetValidation(false) is called, as in the next test; with it on, Tab
    // leaves the field without committing and the text goes back to 100.
    Type("55");
    Press(Qt::Key_Tab);
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(EcuByte(MassimaApertura), 100);
    EXPECT_EQ(edit->text(), "100");
}

TEST_F(ValueEditEcu, LeavingWithoutValidationCommits)
{
    edit->SetValidation(false);
    Type("55");
    Press(Qt::Key_Tab);
    EXPECT_EQ(EcuByte(MassimaApertura), 55);
    EXPECT_EQ(edit->text(), "55");
}

TEST_F(ValueEditEcu, LeavingByAClickDiscardsTheTyping)
{
    // Clicking another control acts as Tab with validation does: the focus moves and the typing is
    // dropped.
    Type("55");
    QTest::mouseClick(after, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(after->hasFocus());
    EXPECT_EQ(edit->text(), "100");
    EXPECT_EQ(EcuByte(MassimaApertura), 100);
}

TEST_F(ValueEditEcu, EnteredByItsCaptionTheTypingReplacesTheText)
{
    // A click on the caption focuses the edit without the Tab reason, yet the typing is expected
    // to replace the whole text: "60" is written, not "10060" clamped to 240.
    edit->EditLabel()->SetCaption(QStringLiteral("Massima Apertura Attuatore"));
    edit->EditLabel()->SetLabelSpacing(250);
    before->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(edit->EditLabel(), Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(edit->hasFocus());
    Type("60");
    Press(Qt::Key_Return);
    EXPECT_EQ(EcuByte(MassimaApertura), 60) << "not 10060, clamped";
}

TEST_F(ValueEditEcu, TypingNeverCommittedGoesWhenTheWindowCloses)
{
    // Hiding the window drops uncommitted typing: once the window is shown again the text is 100,
    // and a fresh Enter writes that unchanged value.
    Type("55");
    window.hide();
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_EQ(edit->text(), "100");
    edit->setFocus(Qt::TabFocusReason);
    // qWaitFor polls until the focus actually arrives, since the window has to be active first.
    ASSERT_TRUE(QTest::qWaitFor([this] { return edit->hasFocus(); }));
    Press(Qt::Key_Return);
    EXPECT_EQ(EcuByte(MassimaApertura), 100);
}

// Text that comes in any other way than plain typing, into a whole, non-negative field.
struct ForeignTextCase {
    const char* name;
    // Delivers the text by one route: the clipboard with Ctrl+V, the context menu's Paste action,
    // or a drag and drop.
    std::function<void(TValueEditEx&, const QString&)> put;
};

// Lets gtest print a case by its name, since a std::function member would otherwise be printed as
// raw bytes.
void PrintTo(const ForeignTextCase& c, std::ostream* os)
{
    *os << c.name;
}

// Inherits the ECU fixture's SetUp, so each route starts from "100" selected and bound to the live
// byte.
class ValueEditForeignText : public ValueEditEcu, public testing::WithParamInterface<ForeignTextCase> {};

// Each text holds something the whole, non-negative field forbids: a minus, an exponent, a
// separator or a letter. The paste is expected to be refused whole, not filtered, so "7x" leaves
// "100" rather than "7", and Enter then writes 100 unchanged.
TEST_P(ValueEditForeignText, PassesTheSameFilterAsTyping)
{
    for (const char* foreign : {"-50", "2e2", "1.5", "7x"}) {
        SCOPED_TRACE(foreign);
        edit->selectAll();
        GetParam().put(*edit, QString::fromLatin1(foreign));
        EXPECT_EQ(edit->text(), "100");
        Press(Qt::Key_Return);
        EXPECT_EQ(EcuByte(MassimaApertura), 100);
        // The focus is set back in case Enter moved it, so the next text goes into the edit.
        edit->setFocus(Qt::TabFocusReason);
    }
}

const ForeignTextCase ForeignTextCases[] = {
    {"CtrlV",
     [](TValueEditEx&, const QString& text) {
         // Sets the application's clipboard, which Ctrl+V then reads.
         QGuiApplication::clipboard()->setText(text);
         Press(Qt::Key_V, Qt::ControlModifier);
     }},
    {"ContextMenuPaste",
     [](TValueEditEx& edit, const QString& text) {
         QGuiApplication::clipboard()->setText(text);
         // createStandardContextMenu hands the menu's ownership to the caller, hence the
         // unique_ptr.
         std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
         QAction* paste = nullptr;
         // The Paste action is found by its text starting with "&Paste", where & marks the
         // mnemonic.
         for (QAction* action : menu->actions())
             if (action->text().startsWith(QStringLiteral("&Paste")))
                 paste = action;
         ASSERT_NE(paste, nullptr);
         // Paste is enabled only with text on the clipboard, which the line above provides.
         ASSERT_TRUE(paste->isEnabled());
         paste->trigger();
     }},
    {"Drop",
     [](TValueEditEx& edit, const QString& text) {
         QMimeData data;
         data.setText(text);
         const QPointF at(edit.width() / 2.0, edit.height() / 2.0);
         // The drag-enter event comes first, as in a real drag, and both events target the edit's
         // centre.
         QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(&edit, &enter);
         QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(&edit, &drop);
     }},
};
INSTANTIATE_TEST_SUITE_P(Ways, ValueEditForeignText, testing::ValuesIn(ForeignTextCases),
                         [](const testing::TestParamInfo<ForeignTextCase>& c) { return std::string(c.param.name); });

TEST_F(ValueEditEcu, KeysWithAltGrPassTheFilterOfPlainTyping)
{
    // Ctrl with Alt is how AltGr arrives on Windows. Of "-5e.0", the minus, 'e' and '.' are
    // refused as plain typing would refuse them, '5' replaces the selected "100", and '0' follows,
    // giving "50".
    for (const char c : std::string("-5e.0"))
        QTest::keyClick(edit, c, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(edit->text(), "50");
    Press(Qt::Key_Return);
    EXPECT_EQ(EcuByte(MassimaApertura), 50);
}

TEST(ValueEditText, ANumberIsDigitsWithTheSeparatorAndMinusTheFormAllows)
{
    SetDecimalSeparatorOverride('.');
    const struct {
        const char* text;
        bool decimals, negatives, number;
    } cases[] = {
        {"12", false, false, true},  {"-12", false, false, false}, {"-12", false, true, true},
        {"1.5", false, true, false}, {"1.5", true, false, true},   {"1e2", true, true, false},
        {"", true, true, false},     {"-", true, true, false},     {".", true, true, false},
        {" 5", true, true, false},   {"1.2.3", true, true, false}, {"+5", true, true, false},
    };
    // IsNumberText takes the text, the form's decimals and negatives flags, and a third argument
    // passed as true. The table shows the whole string has to match: a lone minus or separator, a
    // leading space, an exponent, a plus sign and two separators are all refused.
    for (const auto& c : cases)
        EXPECT_EQ(IsNumberText(QString::fromLatin1(c.text), {c.decimals, c.negatives}, true), c.number) << c.text;
    SetDecimalSeparatorOverride('\0');
}

TEST_F(ValueEditEcu, ArrowsFollowTheChainAndSkipAHiddenControl)
{
    // The previous control is hidden, so Up falls back to the previous widget in tab order, which
    // is before. Down goes to NextControl, here also before. With SetArrowMoveFocus(false), Down
    // leaves the focus where it is.
    auto* hidden = PlainEdit(10, 200);
    hidden->hide();
    edit->SetPrevControl(hidden);
    edit->SetNextControl(before);
    Press(Qt::Key_Up);
    EXPECT_TRUE(before->hasFocus()) << "previous in tab order";
    edit->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Down);
    EXPECT_TRUE(before->hasFocus()) << "NextControl";
    edit->setFocus(Qt::TabFocusReason);
    edit->SetArrowMoveFocus(false);
    Press(Qt::Key_Down);
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(ValueEditEcu, ADisabledChainControlIsPassedOver)
{
    // A disabled NextControl is passed over for the next widget in tab order that accepts the
    // focus, which is after.
    auto* disabled = PlainEdit(10, 200);
    disabled->setEnabled(false);
    edit->SetNextControl(disabled);
    Press(Qt::Key_Down);
    EXPECT_TRUE(after->hasFocus()) << "the next in tab order that can take the focus";
}

TEST_F(ValueEditEcu, AChainControlThatGoesFallsBackToTheTabOrder)
{
    // Once the chained widget is deleted, NextControl reads nullptr and Down falls back to the tab
    // order.
    auto* chained = PlainEdit(10, 300);
    edit->SetNextControl(chained);
    delete chained;
    EXPECT_EQ(edit->NextControl(), nullptr);
    Press(Qt::Key_Down);
    EXPECT_TRUE(after->hasFocus());
}

TEST_F(ValueEditEcu, ANotificationOverwritesTheTyping)
{
    // SetData on the bound number notifies the edit, and the new 77 replaces uncommitted typing
    // instead of being held back.
    Type("55");
    ASSERT_TRUE(Number("MASSIMA_APERTURA_ATTUATORE").SetData(77));
    EXPECT_EQ(edit->text(), "77");
    EXPECT_EQ(EcuByte(MassimaApertura), 77);
}

TEST_F(ValueEditEcu, FreshDataFromTheRefresherIsShownWithoutARead)
{
    TQorNumber& number = Number("MASSIMA_APERTURA_ATTUATORE");
    // WM_DATAAVAILABLE carries the address of the raw value in the WPARAM, so raw has to live
    // through the call; the edit shows 123 and the number turns valid while the ECU still holds
    // 100.
    int raw = 123;
    number.NotifyData(WM_DATAAVAILABLE, reinterpret_cast<WPARAM>(&raw), 0);
    EXPECT_EQ(edit->text(), "123");
    EXPECT_TRUE(number.DataValid());
    EXPECT_EQ(EcuByte(MassimaApertura), 100) << "nothing was written";
}

TEST_F(ValueEditEcu, ARefusedWriteBeepsAndShowsTheStoredValue)
{
    // A read-only number refuses the write: one beep, the stored 100 shown and selected, the focus
    // kept and the ECU unchanged.
    Number("MASSIMA_APERTURA_ATTUATORE").SetReadOnly(true);
    Type("55");
    Press(Qt::Key_Return);
    EXPECT_EQ(beeps.count, 1);
    EXPECT_EQ(edit->text(), "100");
    EXPECT_EQ(edit->selectedText(), "100");
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(EcuByte(MassimaApertura), 100);
}

class ValueEditFailingEcu : public ValueEditEcu {
protected:
    // Set in the constructor, before the inherited SetUp reads faults, so writes to address 207
    // fail from the start and SetUp does not write 100.
    ValueEditFailingEcu() { faults = "write@207"; }
};

TEST_F(ValueEditFailingEcu, AFailedWriteShowsWhatTheEcuHolds)
{
    // held is what the simulator started with; after the failed Enter the edit is expected to show
    // it again, as stored, and the ECU to keep it.
    const int held = EcuByte(MassimaApertura);
    ASSERT_NE(held, 55);
    Type("55");
    Press(Qt::Key_Return);
    EXPECT_EQ(beeps.count, 1);
    EXPECT_EQ(edit->text(), stored);
    EXPECT_EQ(edit->text().toInt(), held);
    EXPECT_EQ(EcuByte(MassimaApertura), held);
}

// A link that fails every transfer of the parameter: each read waits for it.
class ValueEditDeadParameter : public TControlEcuTest {};

TEST_F(ValueEditDeadParameter, AFailedEnterReadsTheParameterOnce)
{
    // Both reads and writes of address 207 fail. OnError is wrapped to count failed reads, and one
    // Enter is expected to cause exactly one failed read and one beep.
    SetEnv("SERQOR_SIM_FAULTS", "read@207,write@207");
    ASSERT_TRUE(CreateConnected());
    TQorNumber& number = Number("MASSIMA_APERTURA_ATTUATORE");
    auto* edit = new TValueEditEx(&window);
    edit->SetNumber(&number);
    int failedReads = 0;
    // The handler already installed is kept and still called from the wrapper, so its own handling
    // goes on.
    const auto failed = number.OnError;
    number.OnError = [&](TComponent* sender, int code, bool writing) {
        // writing is true for failed writes; only failed reads are counted.
        failedReads += writing ? 0 : 1;
        if (failed)
            failed(sender, code, writing);
    };
    ASSERT_NO_FATAL_FAILURE(ShowActive(window));
    edit->setFocus(Qt::TabFocusReason);
    TBeepCounter beeps;
    Type("55");
    Press(Qt::Key_Return);
    EXPECT_EQ(beeps.count, 1);
    EXPECT_EQ(failedReads, 1);
}

TEST_F(ValueEditFailingEcu, AFailedCommitOnLeavingIsSilentButShowsWhatTheEcuHolds)
{
    // With validation off, leaving commits; the failed commit does not beep, but the text returns
    // to stored, which equals the ECU byte.
    edit->SetValidation(false);
    Type("55");
    Press(Qt::Key_Tab);
    EXPECT_EQ(beeps.count, 0);
    EXPECT_EQ(edit->text(), stored);
    EXPECT_EQ(edit->text().toInt(), EcuByte(MassimaApertura));
}

TEST_F(ValueEditEcu, DestroyingEitherSideFirstIsForgotten)
{
    // Both orders of destruction. Deleting the edit is expected to leave no null entry among the
    // number's observers, so SetData has no dead observer to call. Deleting the number first turns
    // the edit's Value to nullptr, and Enter on the unbound edit beeps once.
    TQorNumber& number = Number("MASSIMA_APERTURA_ATTUATORE");
    delete edit;
    EXPECT_EQ(std::count(number.Observers().begin(), number.Observers().end(), nullptr), 0);
    EXPECT_TRUE(number.SetData(50)) << "no observer left behind to call";

    auto* second = new TValueEditEx(&window);
    second->show();
    // The number is made outside the table so the test decides when it is destroyed.
    auto owned = std::make_unique<TQorNumber>(nullptr);
    second->SetNumber(owned.get());
    ASSERT_EQ(owned->Observers().size(), 1u);
    owned.reset();
    EXPECT_EQ(second->Value(), nullptr);
    second->setFocus();
    Press(Qt::Key_Return);
    EXPECT_EQ(beeps.count, 1) << "unbound: Enter beeps";
}

// ---- Without a link ----

TEST(ValueEditOffline, ACommitShowsTheClampedValueAtOnce)
{
    // With no link the commit reaches the number alone: 6000 is clamped to the 5000 maximum and
    // shown at once, and with no other control on the window the focus stays.
    TQorNumber number(nullptr);
    number.SetDataLength(2);
    number.SetPrecision(1);
    number.SetMaxValue(5000);
    QWidget window;
    auto* edit = new TValueEditEx(&window);
    edit->SetNumber(&number);
    ASSERT_NO_FATAL_FAILURE(ShowActive(window));
    edit->setFocus();
    Type("6000");
    Press(Qt::Key_Return);
    EXPECT_TRUE(edit->hasFocus()) << "nowhere else to go";
    EXPECT_EQ(edit->text(), "5000");
    EXPECT_EQ(number.GetDouble(), 5000);
}

TEST(ValueEditOffline, AConversionSentinelIsNeverShownAsANumber)
{
    TQorNumber number(nullptr);
    number.SetTransformationType(ttTabled); // no table: no value
    TValueEditEx edit;
    edit.SetNumber(&number);
    edit.InitData();
    // The edit shows three dashes instead of whatever value the failed conversion returns.
    EXPECT_EQ(edit.text(), "---");
}

TEST(ValueEdit, NewEditShowsZeroRightAlignedWithItsHeightFromTheFont)
{
    QWidget window;
    auto* edit = new TValueEditEx(&window);
    // A new edit shows "0" right-aligned, 96 wide. With a border, its height follows the font: the
    // font metrics height plus 8, and the same again after a 30-pixel font is set.
    EXPECT_EQ(edit->text(), "0");
    EXPECT_EQ(edit->width(), 96);
    EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
    EXPECT_EQ(edit->height(), QFontMetrics(edit->font()).height() + 8);
    QFont big = edit->font();
    big.setPixelSize(30);
    edit->setFont(big);
    EXPECT_EQ(edit->height(), QFontMetrics(big).height() + 8);
    edit->SetBorderStyle(false);
    edit->resize(96, 60);
    // Without a border, or with AutoSize off, a resize to 60 is kept; turning the border back on
    // snaps the height back to font height plus 8.
    EXPECT_EQ(edit->height(), 60) << "no border: the height is free";
    edit->SetBorderStyle(true);
    EXPECT_EQ(edit->height(), QFontMetrics(big).height() + 8);
    edit->SetAutoSize(false);
    edit->resize(96, 60);
    EXPECT_EQ(edit->height(), 60);
    EXPECT_NE(edit->EditLabel(), nullptr);
    // The caption label is created with the edit and parented to the edit's parent, not to the
    // edit.
    EXPECT_EQ(edit->EditLabel()->parentWidget(), &window);
}

TEST(ValueEdit, ForgetsALabelOrResizerDestroyedBeforeIt)
{
    QWidget window;
    auto* edit = new TValueEditEx(&window);
    // The edit keeps track of its label and resizer being deleted, so both accessors return
    // nullptr; moving and then deleting the edit is expected to go through without them.
    delete edit->EditLabel();
    delete edit->Resizer();
    EXPECT_EQ(edit->EditLabel(), nullptr);
    EXPECT_EQ(edit->Resizer(), nullptr);
    edit->move(10, 10);
    delete edit;
}

} // namespace
