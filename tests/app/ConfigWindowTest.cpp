/*
 * Drives the configuration window with the keyboard and checks its layout, focus ring, limit hint,
 * option fields, erase, link-state handling and live panel against the simulated ECU's bytes.
 * ConfigWindowTest adds FocusOn, which pages forward with Page Down until a control's page is in
 * front and then focuses it, and Shown, which asks whether a control is hidden. The parameterised
 * suites take one row per control: BindingCase proves each binding by the ECU byte after a
 * keyboard edit, OptionCase pairs each check box with the fields it reveals, and HintCase pairs
 * each edit with its limit text. ModalWindows runs without the program and checks that modal
 * dialogs give the keyboard back to the field that had it.
 */
#include "tests/app/ConfigFixture.h"

#include "app/Colors.h"
#include "app/TDialogs.h"
#include "app/config/TLamp.h"
#include "app/progress/TProgressFill.h"
#include "controls/TChildLabel.h"
#include "controls/TFocusRing.h"
#include "controls/TQorCheckBox.h"
#include "controls/TQorComboBox.h"
#include "controls/TQorLabel.h"
#include "controls/TValueEditEx.h"
#include "link/EcuLink.h"
#include "link/EcuLinkAbi.h"
#include "link/TDataRefresher.h"
#include "link/TQorConnection.h"
#include "params/TQorPacketData.h"
#include "platform/Screen.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

namespace {

// Scales a length meant for an 800-pixel-wide screen to the current width; at 1024 wide, 22
// becomes about 28.
int Scaled(int length)
{
    return ScreenSize().width == 800 ? length : MulDiv(length, ScreenSize().width, 800);
}

class ConfigWindowTest : public ConfigTest {
protected:
    // Brings the page of `control` up with Page Down and gives it the focus.
    void FocusOn(QWidget* control)
    {
        QTabWidget& pages = Config().PageControl();
        // At most one Page Down per page, so a control found on no page ends the loop and fails
        // the assertion below.
        for (int i = 0; i < pages.count() && !pages.currentWidget()->isAncestorOf(control); ++i)
            Key(Qt::Key_PageDown);
        ASSERT_TRUE(pages.currentWidget()->isAncestorOf(control));
        // The focus arrives as it would from the Tab key; the wait allows for it arriving after
        // the call.
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(WaitFor([control] { return control->hasFocus(); })) << control->objectName().toStdString();
    }
    // isHidden is true only for a widget hidden in its own right, so a field on a page that is not
    // in front still counts as shown.
    bool Shown(const char* name) const { return !Find(name)->isHidden(); }
};

TEST_F(ConfigWindowTest, FillsTheScreenWithoutPassingItsRightEdge)
{
    Start();
    Show();
    const QRect screen = Config().screen()->availableGeometry();
    // The window's frame covers exactly the screen's available area.
    EXPECT_EQ(Config().geometry(), screen);
    EXPECT_LE(Config().minimumWidth(), ScreenSize().width);
    EXPECT_LE(Config().maximumWidth(), ScreenSize().width);
    // Live panel and status bar docked at the bottom, the pages above.
    QWidget& panel = *Find("PanelRealTime");
    QStatusBar& bar = *Find<QStatusBar>("LMDStatusBarMain");
    // QRect::bottom is y + height - 1, so the bar ends on the window's last row.
    EXPECT_EQ(bar.geometry().bottom(), Config().height() - 1);
    EXPECT_EQ(bar.height(), Scaled(22));
    EXPECT_EQ(panel.height(), Scaled(134));
    // The panel's bottom edge meets the bar's top with no gap.
    EXPECT_EQ(panel.geometry().bottom() + 1, bar.y());
}

TEST_F(ConfigWindowTest, CaptionLabelsStandAtTheirPagesSpacing)
{
    Start();
    const int width = ScreenSize().width;
    for (const char* name : {"QorComboTipoAcc", "QorComboTipoEmul"})
        EXPECT_EQ(Find<TQorComboBox>(name)->ComboLabel()->LabelSpacing(), 550 * width / 800) << name;
    for (const char* name : {"QorValEditNGiriCambio", "QorValEditRitardoSonda"})
        EXPECT_EQ(Find<TValueEditEx>(name)->EditLabel()->LabelSpacing(), 550 * width / 800) << name;
    for (const char* name : {"QorValEditPosAff", "QorValEditPosDef", "QorValEditMaxPos", "QorValEditIstMinTPS"})
        EXPECT_EQ(Find<TValueEditEx>(name)->EditLabel()->LabelSpacing(), 500 * width / 800) << name;
    // Every caption label on its page, left of its control and not over it.
    for (TChildLabel* label : Config().findChildren<TChildLabel*>()) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_GE(label->x(), 0);
        // right() is the label's last pixel column, so the label ends at or before its control's
        // left edge.
        EXPECT_LE(label->geometry().right(), label->Owner()->x());
    }
}

TEST_F(ConfigWindowTest, ShowsTheFirstPageWithTheFocusOnTheIgnitionType)
{
    Start();
    // Page 2 is put in front first, so the check proves that Show goes back to page 0.
    Config().PageControl().setCurrentIndex(2);
    Show();
    EXPECT_EQ(Config().PageControl().currentIndex(), 0);
    EXPECT_TRUE(Find("QorComboTipoAcc")->hasFocus());
    EXPECT_TRUE(Config().LabelLimite().isHidden());
    // None of these option fields may be left shown before any connect.
    for (const char* hidden : {"QorValEditPosAff", "QorValEditTPSAff", "QorValEditGiriCutOff", "QorValEditPosCutOff",
                               "QorValEditPosDef", "ValueEditEx5", "ValueEditEx6"})
        EXPECT_FALSE(Shown(hidden)) << hidden;
    EXPECT_FALSE(Find("ButtonReset")->isEnabled()) << "enabled only while the link is up";
}

TEST_F(ConfigWindowTest, ArrowsWalkTheFirstPageRingAndWrap)
{
    Start();
    Show();
    // The twelve controls of page one in Down order; after the last, Down must come back to the
    // first.
    const char* ring[] = {"QorComboTipoAcc",       "QorComboTipoSegnaleGiri", "QorComboTipoCambio",
                          "QorValEditTempCambio",  "QorValEditNGiriCambio",   "QorValEditTempSovr",
                          "QorComboCommutatore",   "QorComboTipoSensore",     "QorComboTipoTPS",
                          "QorComboTipoSonda",     "QorValEditRitardoSonda",  "QorComboTipoEmul"};
    for (const char* name : ring) {
        EXPECT_EQ(QApplication::focusWidget()->objectName(), name);
        Key(Qt::Key_Down);
    }
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "QorComboTipoAcc") << "Down wraps to the first";
    Key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "QorComboTipoEmul") << "Up wraps to the last";
}

// ---- Every binding, proved by the ECU's byte after a keyboard edit ----

struct BindingCase {
    // Object name of the control in the configuration window.
    const char* control;
    // Table row the control is bound to; its ECU byte is the one checked.
    const char* row;
    // Typed into an edit and Enter; empty: a combo's next item, or a check box's Space.
    const char* typed;
    // Value expected back from the ECU after an edit; combos compute theirs, and check boxes
    // return before it is used.
    double expected;
    // Difference allowed after the round trip through the ECU's raw byte, for example 30 read back
    // within 1.5.
    double tolerance;
    // A check box that must be on before the control shows.
    const char* revealedBy = nullptr;
};

void PrintTo(const BindingCase& c, std::ostream* os)
{
    *os << c.control;
}

class ConfigBinding : public ConfigWindowTest, public testing::WithParamInterface<BindingCase> {};

TEST_P(ConfigBinding, KeyboardEditReachesTheEcuByte)
{
    const BindingCase& c = GetParam();
    Start();
    Connect();
    Show();
    TQorNumber& row = Row(c.row);
    // A negative byte fails the case before any key is sent.
    const int before = EcuByte(row.Address());
    ASSERT_GE(before, 0);
    // Switching the box on may itself write a flag byte, so this comes before the baseline read
    // below.
    if (c.revealedBy) {
        auto* box = Find<TQorCheckBox>(c.revealedBy);
        FocusOn(box);
        if (!box->isChecked())
            Key(Qt::Key_Space);
        ASSERT_TRUE(Shown(c.control)) << "revealed by " << c.revealedBy;
    }
    QWidget* control = Find(c.control);
    FocusOn(control);
    double expected = c.expected;
    // The baseline is taken after the reveal, so only the edit's own change is compared.
    const int beforeRevealed = EcuByte(row.Address());
    if (auto* combo = qobject_cast<TQorComboBox*>(control)) {
        // Next item with wrap: with 7 items and item 6 chosen, 0 is expected, and Home reaches it
        // where Down would not.
        expected = (combo->currentIndex() + 1) % combo->count();
        Key(Qt::Key_Return);
        // Enter must have opened the list for the keys below to move within it.
        ASSERT_TRUE(combo->ListOpen());
        Key(expected == 0 ? Qt::Key_Home : Qt::Key_Down);
        Key(Qt::Key_Return);
    } else if (auto* box = qobject_cast<TQorCheckBox*>(control)) {
        const bool wasChecked = box->isChecked();
        Key(Qt::Key_Space);
        EXPECT_NE(box->isChecked(), wasChecked);
        // The box's checked value is used as its bit in the row's byte.
        const int bit = static_cast<int>(box->CheckedValue());
        // On means the bit is set and off means it is cleared, while no other bit of the byte
        // moves.
        EXPECT_EQ(EcuByte(row.Address()) & bit, wasChecked ? 0 : bit);
        EXPECT_EQ(EcuByte(row.Address()) & ~bit, beforeRevealed & ~bit) << "the other bits stay";
        return;
    } else {
        auto* edit = qobject_cast<TValueEditEx*>(control);
        ASSERT_NE(edit, nullptr);
        // Selecting all makes the typed text replace the current value.
        edit->selectAll();
        Type(QString::fromLatin1(c.typed));
        Key(Qt::Key_Return);
    }
    const int after = EcuByte(row.Address());
    // Only the row's mask bits must change; below, & 0xff keeps the complement of the mask to the
    // one byte.
    EXPECT_NE(after & row.DataMask(), beforeRevealed & row.DataMask()) << "the ECU's byte changed";
    EXPECT_EQ(after & ~row.DataMask() & 0xff, beforeRevealed & ~row.DataMask() & 0xff) << "other bits stay";
    // What the ECU holds now, read back through the link.
    ASSERT_TRUE(row.Load());
    EXPECT_NEAR(row.GetDouble(), expected, c.tolerance);
}

// Combos and check boxes leave typed empty and expected 0; the last field names the box that must
// be on before the edit shows.
const BindingCase BindingCases[] = {
    {"QorComboTipoAcc", "TIPO_ACCENSIONE", "", 0, 0},
    {"QorComboTipoSegnaleGiri", "TIPO_SEGNALE_GIRI", "", 0, 0},
    {"QorComboTipoCambio", "TIPO_CAMBIO", "", 0, 0},
    {"QorValEditTempCambio", "TEMPERATURA_PER_CAMBIO", "30", 30, 1.5},
    {"QorValEditNGiriCambio", "GiriPerCambio", "3000", 3000, 0},
    {"QorValEditTempSovr", "TEMPO_SOVRAPPOSIZIONE", "0.6", 0.6, 0.011},
    {"QorComboCommutatore", "TIPO_COMMUTATORE", "", 0, 0},
    {"QorComboTipoSensore", "TipoSensore", "", 0, 0},
    {"QorComboTipoTPS", "TIPO_TPS", "", 0, 0},
    {"QorComboTipoSonda", "TIPO_SONDA_LAMBDA", "", 0, 0},
    {"QorValEditRitardoSonda", "RITARDO_LETTURA_SONDA", "100", 100, 0},
    {"QorComboTipoEmul", "TIPO_EMULAZIONE", "", 0, 0},
    {"QorCheckBoxAff", "FLAG_GONFIGURAZIONE", "", 0, 0},
    {"QorValEditPosAff", "POSIZIONE_IN_AFFONDATA", "150", 150, 0, "QorCheckBoxAff"},
    {"QorValEditTPSAff", "TPS_PER_AFFONDATA", "3", 3, 0.02, "QorCheckBoxAff"},
    {"QorCheckBoxCutOff", "FLAG_GONFIGURAZIONE", "", 0, 0},
    {"QorValEditGiriCutOff", "GiriCutOff", "2300", 2300, 0, "QorCheckBoxCutOff"},
    {"QorValEditPosCutOff", "POSIZIONE_IN_CUTOFF", "120", 120, 0, "QorCheckBoxCutOff"},
    {"QorCheckBoxDef", "FLAG_GONFIGURAZIONE", "", 0, 0},
    {"QorValEditPosDef", "POSIZIONE_DEFAULT", "110", 110, 0, "QorCheckBoxDef"},
    {"QorValEditMaxPos", "MASSIMA_APERTURA_ATTUATORE", "200", 200, 0},
    {"QorValEditMinPos", "MINIMA_APERTURA_ATTUATORE", "50", 50, 0},
    {"QORValueEditExFuoriGiri", "GiriFuoriGiri", "6500", 6500, 0, "QorCheckBoxFuoriGiri"},
    {"QorCheckBoxGuidaEco", "FLAG_CONFIGURAZIONE_2", "", 0, 0},
    {"QorValEditIstMinTPS", "ISTERESI_MINIMO_TPS", "0.2", 0.2, 0.02},
};
// Each test takes its control's name as its suffix.
INSTANTIATE_TEST_SUITE_P(Rows, ConfigBinding, testing::ValuesIn(BindingCases),
                         [](const testing::TestParamInfo<BindingCase>& param) { return param.param.control; });

// ---- Option visibility ----

struct OptionCase {
    // Check box that reveals the fields.
    const char* checkBox;
    // Fields shown only while the box is checked.
    std::vector<const char*> fields;
};

void PrintTo(const OptionCase& c, std::ostream* os)
{
    *os << c.checkBox;
}

class ConfigOptions : public ConfigWindowTest, public testing::WithParamInterface<OptionCase> {};

TEST_P(ConfigOptions, CheckBoxShowsItsFieldsAndHidesThemAgain)
{
    const OptionCase& c = GetParam();
    Start();
    Connect();
    Show();
    auto* box = Find<TQorCheckBox>(c.checkBox);
    FocusOn(box);
    // The box is switched off first, so each run starts with its fields hidden.
    if (box->isChecked())
        Key(Qt::Key_Space);
    for (const char* field : c.fields)
        EXPECT_FALSE(Shown(field)) << field;
    Key(Qt::Key_Space);
    ASSERT_TRUE(box->isChecked());
    for (const char* field : c.fields)
        EXPECT_TRUE(Shown(field)) << field;
    Key(Qt::Key_Space);
    for (const char* field : c.fields)
        EXPECT_FALSE(Shown(field)) << field;
}

const OptionCase OptionCases[] = {
    {"QorCheckBoxAff", {"QorValEditPosAff", "QorValEditTPSAff"}},
    {"QorCheckBoxCutOff", {"QorValEditGiriCutOff", "QorValEditPosCutOff"}},
    {"QorCheckBoxDef", {"QorValEditPosDef"}},
    {"QorCheckBoxFuoriGiri", {"QORValueEditExFuoriGiri"}},
};
INSTANTIATE_TEST_SUITE_P(Flags, ConfigOptions, testing::ValuesIn(OptionCases),
                         [](const testing::TestParamInfo<OptionCase>& param) { return param.param.checkBox; });

TEST_F(ConfigWindowTest, ShowingFollowsTheFlagsTheEcuHolds)
{
    Start();
    Connect();
    // Flags 1 and 8 give the full-throttle and default-position fields but not the cut-off ones;
    // 6000 switches the over-speed field on.
    ASSERT_TRUE(Row("FLAG_GONFIGURAZIONE").SetData(1 | 8));
    ASSERT_TRUE(Row("GiriFuoriGiri").SetData(6000));
    Show();
    EXPECT_TRUE(Shown("QorValEditPosAff"));
    EXPECT_TRUE(Shown("QorValEditTPSAff"));
    EXPECT_FALSE(Shown("QorValEditGiriCutOff"));
    EXPECT_FALSE(Shown("QorValEditPosCutOff"));
    EXPECT_TRUE(Shown("QorValEditPosDef"));
    EXPECT_TRUE(Shown("QORValueEditExFuoriGiri"));
}

TEST_F(ConfigWindowTest, OverSpeedOnWrites6000AndOffWrites12000)
{
    Start();
    Connect();
    // 12000 lies beyond the row's limits, as the box's off-value does.
    Row("GiriFuoriGiri").SetDisableLimits(true);
    // The limits are lifted only for this write and restored at once, so the keyboard edits below
    // meet the normal limits.
    ASSERT_TRUE(Row("GiriFuoriGiri").SetData(12000));
    Row("GiriFuoriGiri").SetDisableLimits(false);
    Show();
    auto* box = Find<TQorCheckBox>("QorCheckBoxFuoriGiri");
    FocusOn(box);
    // The box starts off because the row holds its off-value.
    ASSERT_FALSE(box->isChecked());
    const int address = Row("GiriFuoriGiri").Address();
    Key(Qt::Key_Space);
    // RPM = 117000 / raw: 6000 RPM is raw 19.5, rounded away from zero.
    EXPECT_EQ(EcuByte(address), 20);
    EXPECT_TRUE(Shown("QORValueEditExFuoriGiri"));
    Key(Qt::Key_Space);
    EXPECT_EQ(EcuByte(address), 10) << "12000 RPM is raw 9.75";
    EXPECT_FALSE(Shown("QORValueEditExFuoriGiri"));
}

// ---- The limit hint ----

struct HintCase {
    const char* edit;
    const char* text;
};

void PrintTo(const HintCase& c, std::ostream* os)
{
    *os << c.edit;
}

class ConfigHint : public ConfigWindowTest, public testing::WithParamInterface<HintCase> {};

TEST_P(ConfigHint, FollowsTheFocusedEditWithItsLimitsAndUnit)
{
    const HintCase& c = GetParam();
    Start();
    // Compared as std::string, because comparing the two char pointers would compare addresses
    // only.
    const bool revealed = c.edit == std::string("QorValEditPosDef");
    // Only the default-position field needs its box switched on first, which is done with the link
    // up.
    if (revealed)
        Connect();
    Show();
    auto* edit = Find<TValueEditEx>(c.edit);
    if (revealed) {
        FocusOn(Find("QorCheckBoxDef"));
        Key(Qt::Key_Space);
    }
    FocusOn(edit);
    QLabel& hint = Config().LabelLimite();
    ASSERT_TRUE(hint.isVisible());
    EXPECT_EQ(hint.text(), QString::fromUtf8(c.text));
    EXPECT_EQ(hint.parentWidget(), edit->parentWidget());
    // The hint sits 15 scaled pixels right of the edit and is centred on it: with an edit 24 high
    // and a hint 16 high, it sits 4 pixels lower.
    EXPECT_EQ(hint.x(), edit->x() + edit->width() + Scaled(15));
    EXPECT_EQ(hint.y(), edit->y() + (edit->height() - hint.height()) / 2);
    // Its right edge, mapped into window coordinates, may not pass the window's width.
    EXPECT_LE(hint.mapTo(&Config(), QPoint(hint.width(), 0)).x(), Config().width()) << "inside the window";
    Key(Qt::Key_Down);
    EXPECT_FALSE(edit->hasFocus());
    // If Down lands on another edit the hint shows that edit's limits, so the hint is checked
    // hidden only otherwise.
    if (!qobject_cast<TValueEditEx*>(QApplication::focusWidget())) {
        EXPECT_FALSE(hint.isVisible()) << "hidden when the focus leaves";
    }
}

// Each hint reads '(min;max unit)'; the position rows have no unit, which leaves a space before
// the closing parenthesis.
const HintCase HintCases[] = {
    {"QorValEditNGiriCambio", "(0;6000 RPM)"},
    {"QorValEditTempSovr", "(0;1 s)"},
    {"QorValEditTempCambio", "(0;40 \xC2\xB0" "C)"},
    {"QorValEditPosDef", "(20;240 )"},
    {"QorValEditMaxPos", "(0;240 )"},
};
INSTANTIATE_TEST_SUITE_P(Edits, ConfigHint, testing::ValuesIn(HintCases),
                         [](const testing::TestParamInfo<HintCase>& param) { return param.param.edit; });

// ---- The window's keys ----

TEST_F(ConfigWindowTest, PageDownAndPageUpWrapAround)
{
    Start();
    Show();
    QTabWidget& pages = Config().PageControl();
    Key(Qt::Key_PageDown);
    EXPECT_EQ(pages.currentIndex(), 1);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(pages.currentIndex(), 2);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(pages.currentIndex(), 0) << "from the last page to the first";
    Key(Qt::Key_PageUp);
    EXPECT_EQ(pages.currentIndex(), 2) << "from the first page to the last";
}

TEST_F(ConfigWindowTest, AltF2AndAltQClose)
{
    Start();
    // The window is shown again on each pass, since the previous key closed it.
    for (const Qt::Key key : {Qt::Key_F2, Qt::Key_Q}) {
        Show();
        Key(key, Qt::AltModifier);
        EXPECT_FALSE(Config().isVisible()) << key;
    }
}

// ---- The EEPROM erase ----

class ConfigEraseTest : public ConfigWindowTest {
protected:
    // Sets the maximum opening to 200, away from the 240 the erase restores, and starts the
    // refresher so each test can check it runs again afterwards.
    void StartErase()
    {
        Start();
        Connect();
        ASSERT_TRUE(Row("MASSIMA_APERTURA_ATTUATORE").SetData(200));
        Show();
        ASSERT_TRUE(Find("ButtonReset")->isEnabled());
        FocusOn(Find("ButtonReset"));
        Table().DataRefresher().SetEnabled(true);
    }
};

TEST_F(ConfigEraseTest, ConfirmedEraseRestoresTheFactoryConfiguration)
{
    StartErase();
    // The confirmation is answered yes without being shown.
    dialogs.confirmAnswer = true;
    Key(Qt::Key_Space);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    // The question uses text 21, with the window title as its caption.
    EXPECT_EQ(dialogs.questions[0].text, QString::fromStdString(Table().Text(21)));
    EXPECT_EQ(dialogs.questions[0].caption, Config().windowTitle());
    // The test reads byte 207 as the maximum-opening row: 240 after the erase, and its edit shows
    // the same.
    EXPECT_EQ(EcuByte(207), 240);
    EXPECT_EQ(Find<TValueEditEx>("QorValEditMaxPos")->text(), "240");
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(Table().DataRefresher().Enabled()) << "the live values flow again";
}

TEST_F(ConfigEraseTest, RefusedEraseChangesNothing)
{
    StartErase();
    const std::vector<int> before = EcuBytes();
    dialogs.confirmAnswer = false;
    Key(Qt::Key_Space);
    EXPECT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(EcuBytes(), before);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ConfigEraseTest, FailingEraseWriteIsReportedAndNothingReadBack)
{
    // Makes the simulated ECU fail the write at 161, so the erase's write fails.
    SetEnv("SERQOR_SIM_FAULTS", "write@161");
    StartErase();
    dialogs.confirmAnswer = true;
    Key(Qt::Key_Space);
    // Byte 207 and its edit keep 200, so nothing was read back after the failed write.
    EXPECT_EQ(EcuByte(207), 200);
    EXPECT_EQ(Find<TValueEditEx>("QorValEditMaxPos")->text(), "200");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The error message begins with text 98 and carries the error icon.
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QString::fromStdString(Table().Text(98))));
    EXPECT_EQ(dialogs.messages[0].icon, TMessageIcon::Error);
    EXPECT_TRUE(Table().DataRefresher().Enabled()) << "not left frozen";
}

// Where the restore points go, a file: even root cannot keep one there.
TEST_F(ConfigEraseTest, EraseWithoutItsRestorePointAsksAgainCancelFirst)
{
    // A plain file named 'blocked' stands where the data folder must be created, and XDG_DATA_HOME
    // points to it.
    std::ofstream(dir / "blocked") << "not a folder";
    SetEnv("XDG_DATA_HOME", (dir / "blocked").string());
    StartErase();
    // Messages from the setup are cleared so the check below sees only the erase's.
    dialogs.messages.clear();
    dialogs.confirmAnswer = true;
    Key(Qt::Key_Space);
    // Exactly one warning, naming the folder it could not create, with buttons of texts 313 and
    // 312.
    ASSERT_EQ(dialogs.warnings.size(), 1u);
    EXPECT_TRUE(dialogs.warnings[0].text.contains("cannot create the folder \""
                                                  + QString::fromStdString((dir / "blocked").string())))
        << dialogs.warnings[0].text.toStdString();
    EXPECT_EQ(dialogs.buttonTexts.back().goOn, QString::fromStdString(Table().Text(313)));
    EXPECT_EQ(dialogs.buttonTexts.back().cancel, QString::fromStdString(Table().Text(312)));
    // goOnAnswer is not yet true, so the warning is cancelled and byte 207 keeps 200.
    EXPECT_EQ(EcuByte(207), 200);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(Table().DataRefresher().Enabled());

    // Going on past the warning gives a second warning, and then the erase writes 240.
    dialogs.goOnAnswer = true;
    Key(Qt::Key_Space);
    EXPECT_EQ(dialogs.warnings.size(), 2u);
    EXPECT_EQ(EcuByte(207), 240);
}

// ---- Link state ----

TEST_F(ConfigWindowTest, LinkDownStopsEverythingLinkUpLimitsTheDefaultPosition)
{
    Start();
    Connect();
    ASSERT_TRUE(Row("MASSIMA_APERTURA_ATTUATORE").SetData(200));
    ASSERT_TRUE(Row("MINIMA_APERTURA_ATTUATORE").SetData(50));
    Show();
    Table().DataRefresher().SetEnabled(true);
    TQorPacketData* temperature = Table().LiveValue("VAL_TEMPERATURA");
    // A nonzero temperature first, so that clearing it below can be seen.
    ASSERT_TRUE(WaitFor([temperature] { return temperature->Value() != 0; }));

    // State 0 is link down: panel 0 turns red with text 10, panel 1 is emptied and the erase
    // button is disabled.
    Config().WMLinkState(0);
    EXPECT_EQ(Config().StatusPanel(0).text(), QString::fromStdString(Table().Text(10)));
    EXPECT_EQ(Config().StatusPanel(0).palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(Config().StatusPanel(1).text().isEmpty());
    EXPECT_FALSE(Find("ButtonReset")->isEnabled());
    EXPECT_TRUE(WaitFor([this] { return !Table().DataRefresher().Enabled(); })) << "the refresher stops";
    // Gives a late refresher pass time to refill the value if one were still running.
    QTest::qWait(200);
    EXPECT_EQ(temperature->Value(), 0) << "live values cleared, and no pass brings them back";

    // State 1 is link up: text 9, the port in panel 1, erase enabled and the refresher running
    // again.
    Config().WMLinkState(1);
    EXPECT_EQ(Config().StatusPanel(0).text(), QString::fromStdString(Table().Text(9)));
    EXPECT_EQ(Config().StatusPanel(1).text(), "PORT: USB");
    EXPECT_TRUE(Find("ButtonReset")->isEnabled());
    EXPECT_TRUE(Table().DataRefresher().Enabled()) << "the window is shown";
    // Link up bounds the default position by the maximum and minimum openings set above, 200 and
    // 50.
    EXPECT_EQ(Row("POSIZIONE_DEFAULT").ValueMax(), 200);
    EXPECT_EQ(Row("POSIZIONE_DEFAULT").ValueMin(), 50);

    Config().WMLinkState(7);
    EXPECT_EQ(Config().StatusPanel(1).text(), "PORT: USB") << "other states change nothing";
}

TEST_F(ConfigWindowTest, RealDisconnectReachesTheWindow)
{
    Start();
    Connect();
    Show();
    EXPECT_TRUE(Find("ButtonReset")->isEnabled());
    // The disconnect goes through the main window's action rather than a direct call, and must
    // still reach this window.
    Main().findChild<QAction*>("ActionDisconnect")->trigger();
    // The wait allows for the state arriving after the trigger returns.
    ASSERT_TRUE(WaitFor([this] { return !Find("ButtonReset")->isEnabled(); }));
    EXPECT_EQ(Config().StatusPanel(0).text(), QString::fromStdString(Table().Text(10)));
}

TEST_F(ConfigWindowTest, ShowingWithTheLibraryLoadedButNoEcuClearsTheLiveValues)
{
    Start();
    Connect();
    Table().DataRefresher().SetEnabled(true);
    TQorPacketData* temperature = Table().LiveValue("VAL_TEMPERATURA");
    ASSERT_TRUE(WaitFor([temperature] { return temperature->Value() != 0; }));
    Main().findChild<QAction*>("ActionDisconnect")->trigger();
    // The ECU library stays loaded, so this is the case of link down with the library present.
    ASSERT_TRUE(Table().QorConnection().DllLoaded());
    // Puts 77 into the value so Show has something to clear.
    temperature->InitData(77.0);
    Show();
    EXPECT_EQ(temperature->Value(), 0);
}

TEST_F(ConfigWindowTest, PopupMenuOffersConnectDisconnectAndTheLanguages)
{
    Start();
    const QList<QAction*> actions = Config().PopupMenuConfig().actions();
    // Connect, Disconnect, a separator, then the five languages.
    ASSERT_EQ(actions.size(), 3 + 5);
    // The first two are the main window's own action objects, compared by pointer.
    EXPECT_EQ(actions[0], Main().findChild<QAction*>("ActionConnect"));
    EXPECT_EQ(actions[1], Main().findChild<QAction*>("ActionDisconnect"));
    EXPECT_TRUE(actions[2]->isSeparator());
    const QString names[] = {"&Italiano", "&English", "&Deutsch", "&Fran\u00e7ais", "E&spa\u00f1ol"};
    for (int n = 0; n < 5; ++n) {
        QAction* item = actions[3 + n];
        EXPECT_EQ(item->objectName(), QStringLiteral("MenuLingua%1").arg(n));
        EXPECT_EQ(item->text(), names[n]) << "the language's name unchanged";
        // Each language item's Tag property equals its index, 0 to 4.
        EXPECT_EQ(item->property("Tag").toInt(), n);
    }
}

TEST_F(ConfigWindowTest, MenuKeyOnAControlOpensThePopupMenu)
{
    Start();
    Show();
    QMenu& menu = Config().PopupMenuConfig();
    // Both the Menu key and Shift+F10, each sent to the focused control.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        Key(key, modifiers);
        ASSERT_TRUE(WaitFor([&menu] { return menu.isVisible(); })) << key;
        menu.close();
        ASSERT_TRUE(WaitFor([&menu] { return !menu.isVisible(); }));
        // Makes the window active again so the next key reaches its control.
        QApplication::setActiveWindow(&Config());
    }
}

TEST_F(ConfigWindowTest, ConnectingFromThePopupMenuKeepsTheLiveValuesFlowing)
{
    Start();
    Connect();
    // The ECU holds flag 1, the full-throttle option, before the link goes down.
    ASSERT_TRUE(Row("FLAG_GONFIGURAZIONE").SetData(1));
    Table().DisconnectEcu(false);
    // Memory forgets the full-throttle option that the ECU holds.
    const int cleared = 0;
    // InitData sets the value in memory only; NotifyAllData then updates the controls from it, so
    // the field is hidden when the window shows.
    Row("FLAG_GONFIGURAZIONE").InitData(&cleared);
    Table().NotifyAllData();
    Show();
    EXPECT_FALSE(Shown("QorValEditPosAff"));
    QAction* connect = Main().findChild<QAction*>("ActionConnect");
    // Waits until Connect becomes available again after the disconnect.
    ASSERT_TRUE(WaitFor([connect] { return connect->isEnabled(); }));
    // Memory now differs from what the ECU gave: the connect asks which to keep.
    dialogs.onExec = [](QDialog& dialog) { dialog.findChild<QPushButton*>("KeepEcuButton")->click(); };
    connect->trigger();
    ASSERT_TRUE(Table().LinkUp());
    // Exactly one dialog was run, the differences dialog.
    EXPECT_EQ(dialogs.executed, std::vector<QString>{"ConnectDifferencesDialog"});
    EXPECT_TRUE(Table().DataRefresher().Enabled());
    // The ECU's flag 1 reached the box, which in turn showed its field.
    EXPECT_TRUE(Find<TQorCheckBox>("QorCheckBoxAff")->isChecked());
    EXPECT_TRUE(Shown("QorValEditPosAff")) << "the option shown after the read";
    EXPECT_TRUE(Find("ButtonReset")->isEnabled());
}

// ---- The live panel ----

TEST_F(ConfigWindowTest, LiveValuesAndLampsFollowTheEcu)
{
    SetEnv("SERQOR_SIM_TIME_MS", "5000");
    Start();
    Connect();
    Show();
    Table().DataRefresher().SetEnabled(true);
    TQorPacketData* speed = Table().LiveValue("VAL_GIRI");
    ASSERT_TRUE(WaitFor([speed] { return speed->Value() != 0; }));
    // Extra time so the labels have turned the values into text.
    QTest::qWait(400);
    const auto text = [this](const char* name) { return Find<TQorLabel>(name)->text(); };
    EXPECT_TRUE(text("QorLabelGiri").endsWith(" RPM")) << text("QorLabelGiri").toStdString();
    EXPECT_TRUE(text("QorLabelTemperatura").endsWith(QString::fromUtf8(" \xC2\xB0" "C")));
    // Voltages read as one digit, a point, two digits and ' V', for example '2.45 V'.
    for (const char* volts : {"QorLabelMinTPS", "QorLabelLambda", "QorLabelTPS"})
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\.\\d\\d V$")).match(text(volts)).hasMatch())
            << volts << " " << text(volts).toStdString();
    // One lamp of each row lit, the one of the band the ECU reports.
    const int lambdaBand = Table().LiveValue("FASCIA_LAMBDA")->GetInt();
    const int throttleBand = Table().LiveValue("FASCIA_TPS")->GetInt();
    // Three lambda lamps and four throttle lamps: the one at the band index the ECU reports is
    // full (100) and the rest are empty.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Find<TLamp>(QStringLiteral("LMDProgressFillLambda%1").arg(i).toLatin1().constData())->Fill(),
                  i == lambdaBand ? 100 : 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Find<TLamp>(QStringLiteral("LMDProgressFillTPS%1").arg(i).toLatin1().constData())->Fill(),
                  i == throttleBand ? 100 : 0);
    // The speed label's caption stays text 70 while values flow.
    EXPECT_EQ(Find<TQorLabel>("QorLabelGiri")->ChildLabel()->text(), QString::fromStdString(Table().Text(70)));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Installed on the widget in the constructor; Qt drops the filter when this object is
    // destroyed at the end of the test.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets every event reach the widget; the filter only counts.
        return false;
    }
};

TEST_F(ConfigWindowTest, UnchangedLiveValueIsNotRepainted)
{
    SetEnv("SERQOR_SIM_TIME_MS", "5000");
    Start();
    Connect();
    Show();
    Table().DataRefresher().SetEnabled(true);
    TQorPacketData* temperature = Table().LiveValue("VAL_TEMPERATURA");
    ASSERT_TRUE(WaitFor([temperature] { return temperature->Value() != 0; }));
    // Half a second for the first paints after the values arrive, before counting starts.
    QTest::qWait(500);
    auto* label = Find<TQorLabel>("QorLabelTemperatura");
    auto* lamp = Find<TLamp>("LMDProgressFillTPS0");
    PaintCounter labelPaints(label);
    PaintCounter lampPaints(lamp);
    const QString shown = label->text();
    // A second of refresher passes with the engine frozen.
    QTest::qWait(1000);
    EXPECT_EQ(label->text(), shown);
    EXPECT_EQ(labelPaints.paints, 0) << "ten passes of the same value";
    // The first throttle lamp may not repaint either.
    EXPECT_EQ(lampPaints.paints, 0);
}

// ---- Keys and focus ----

TEST_F(ConfigWindowTest, EscapePutsTheStoredValueBackAndNeverClosesTheWindow)
{
    Start();
    Connect();
    ASSERT_TRUE(Row("MASSIMA_APERTURA_ATTUATORE").SetData(240));
    Show();
    auto* maxPos = Find<TValueEditEx>("QorValEditMaxPos");
    FocusOn(maxPos);
    // Typed without selecting all, so the digits change the edit's text but are not written.
    Type("55");
    Key(Qt::Key_Escape);
    ASSERT_TRUE(Config().isVisible());
    EXPECT_EQ(maxPos->text(), "240");
    // Enter after Escape writes the restored 240, which the byte then holds.
    Key(Qt::Key_Return);
    EXPECT_EQ(EcuByte(Row("MASSIMA_APERTURA_ATTUATORE").Address()), 240);

    auto* ignition = Find<TQorComboBox>("QorComboTipoAcc");
    FocusOn(ignition);
    const int item = ignition->currentIndex();
    const std::vector<int> before = EcuBytes();
    // Escape with the list closed must not close the window, change the item or write.
    Key(Qt::Key_Escape);
    ASSERT_TRUE(Config().isVisible()) << "Escape on a closed list does nothing";
    EXPECT_TRUE(ignition->hasFocus());
    EXPECT_EQ(ignition->currentIndex(), item);
    EXPECT_EQ(EcuBytes(), before);
}

// A value the ECU would not give is unknown, not the one memory held before;
// the user's write makes it known, and the ECU's byte proves the write.
TEST_F(ConfigWindowTest, AValueTheEcuDidNotGiveShowsAsUnknownUntilTheUserWritesOne)
{
    Start();
    Connect();
    TQorNumber& cutOffSpeed = Row("GiriCutOff");
    // 2500 is written while reads still work.
    ASSERT_TRUE(cutOffSpeed.SetData(2500));
    Table().DisconnectEcu(false);
    // Makes reads of this row's address fail, so the next connect cannot learn its value.
    SetEnv("SERQOR_SIM_FAULTS", "read@" + std::to_string(cutOffSpeed.Address()));
    Connect();
    // Only this row is reported unknown.
    ASSERT_EQ(Table().UnknownParameters(), std::vector<std::string>{"GiriCutOff"});
    Show();
    auto* cutOff = Find<TQorCheckBox>("QorCheckBoxCutOff");
    FocusOn(cutOff);
    if (!cutOff->isChecked())
        Key(Qt::Key_Space);
    auto* field = Find<TValueEditEx>("QorValEditGiriCutOff");
    ASSERT_TRUE(Shown("QorValEditGiriCutOff"));
    // The unknown value shows '---' rather than the 2500 memory held.
    EXPECT_EQ(field->text(), "---");

    FocusOn(field);
    // Tab leaves the field without committing.
    Key(Qt::Key_Tab);
    EXPECT_EQ(field->text(), "---") << "leaving the field writes nothing";
    FocusOn(field);
    field->selectAll();
    Type("2300");
    Key(Qt::Key_Return);
    EXPECT_EQ(field->text(), "2300");

    Table().DisconnectEcu(false);
    // An empty fault list lets the reconnect read every row.
    SetEnv("SERQOR_SIM_FAULTS", "");
    Connect();
    // The byte equals what the row converts 2300 to, so the typed value reached the ECU.
    EXPECT_EQ(EcuByte(cutOffSpeed.Address()), cutOffSpeed.ConvertValueToEcu(2300, nullptr));
    EXPECT_EQ(field->text(), "2300");
}

TEST_F(ConfigWindowTest, EnterOnACheckBoxNeitherAsksToEraseNorWrites)
{
    Start();
    Connect();
    Show();
    // The erase button is not the default, so Enter in the window cannot press it.
    EXPECT_FALSE(Find<QPushButton>("ButtonReset")->isDefault());
    for (const char* name : {"QorCheckBoxFuoriGiri", "QorCheckBoxGuidaEco", "QorCheckBoxAff"}) {
        SCOPED_TRACE(name);
        auto* box = Find<TQorCheckBox>(name);
        FocusOn(box);
        const bool checked = box->isChecked();
        const std::vector<int> before = EcuBytes();
        Key(Qt::Key_Return);
        // Enter asked no question, wrote nothing, left the box and the focus as they were, and
        // kept the window open.
        EXPECT_TRUE(dialogs.questions.empty());
        EXPECT_EQ(EcuBytes(), before);
        EXPECT_EQ(box->isChecked(), checked);
        EXPECT_TRUE(Config().isVisible());
        EXPECT_TRUE(box->hasFocus());
    }
}

TEST_F(ConfigWindowTest, DownWalksPageThreeThroughItsCheckBoxesAndTheEraseButton)
{
    Start();
    Connect();
    // 6000 switches the over-speed option on, so its field is part of the ring.
    ASSERT_TRUE(Row("GiriFuoriGiri").SetData(6000));
    Show();
    ASSERT_TRUE(Shown("QORValueEditExFuoriGiri"));
    FocusOn(Find("QorValEditMaxPos"));
    // Page three's seven controls in Down order; Up from the first reaches the erase button, and
    // one more Up the hysteresis edit.
    const char* ring[] = {"QorValEditMaxPos",        "QorValEditMinPos",    "QorCheckBoxFuoriGiri",
                          "QORValueEditExFuoriGiri", "QorCheckBoxGuidaEco", "QorValEditIstMinTPS",
                          "ButtonReset"};
    for (const char* name : ring) {
        EXPECT_EQ(QApplication::focusWidget()->objectName(), name);
        Key(Qt::Key_Down);
    }
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "QorValEditMaxPos") << "Down wraps to the first";
    Key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "ButtonReset");
    Key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "QorValEditIstMinTPS");
}

TEST_F(ConfigWindowTest, CtrlCConnectsAndCtrlDDisconnectsFromTheWindowAlsoInAField)
{
    Start();
    Show();
    FocusOn(Find("QorValEditNGiriCambio"));
    // Ctrl+C reaches the window's handler even from inside a text field.
    Key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([this] { return Table().LinkUp(); }));
    EXPECT_TRUE(Config().isVisible());
    EXPECT_TRUE(Find("ButtonReset")->isEnabled());
    EXPECT_TRUE(WaitFor([this] { return Config().isActiveWindow(); })) << "the keyboard is back after the connect";
    Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([this] { return !Table().LinkUp(); }));
    EXPECT_FALSE(Find("ButtonReset")->isEnabled());
}

TEST_F(ConfigWindowTest, ShiftF10AndTheMenuKeyOpenThePopupMenuInTheMainWindow)
{
    Start();
    QMenu& menu = Config().PopupMenuConfig();
    // Sent to the main window, both keys must open the configuration window's pop-up menu.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        Press(key, modifiers);
        ASSERT_TRUE(WaitFor([&menu] { return menu.isVisible(); })) << key;
        menu.close();
        ASSERT_TRUE(WaitFor([&menu] { return !menu.isVisible(); }));
        QApplication::setActiveWindow(&Main());
    }
}

TEST_F(ConfigWindowTest, TheFieldAtWorkIsRingedFromTheMomentTheWindowOpens)
{
    Start();
    Show();
    auto* ring = Find<TFocusRing>("FocusRing");
    ASSERT_NE(ring, nullptr);
    QWidget* first = Find("QorComboTipoAcc");
    ASSERT_TRUE(WaitFor([ring] { return ring->isVisible(); }));
    EXPECT_EQ(ring->Target(), first);
    EXPECT_GE(ring->Thickness(), 3);
    // The ring grows its target by t on each side: a 100 by 24 control with t = 3 gives a ring of
    // 106 by 30.
    const int t = ring->Thickness();
    EXPECT_EQ(ring->parentWidget(), first->parentWidget());
    EXPECT_EQ(ring->geometry(), first->geometry().adjusted(-t, -t, t, t));
    const QImage shot = Config().grab().toImage();
    // Left middle, the top border's row t - 1 and right middle all lie on the border band, which
    // must be DarkBlue.
    for (const QPoint at : {QPoint(0, ring->height() / 2), QPoint(ring->width() / 2, t - 1),
                            QPoint(ring->width() - 1, ring->height() / 2)})
        EXPECT_EQ(QColor(shot.pixel(ring->mapTo(&Config(), at))), DarkBlue) << at.x() << "," << at.y();
    // The ring follows the focus to the next control and keeps the same margin.
    Key(Qt::Key_Down);
    EXPECT_EQ(ring->Target(), Find("QorComboTipoSegnaleGiri"));
    EXPECT_EQ(ring->geometry(), ring->Target()->geometry().adjusted(-t, -t, t, t));
}

TEST_F(ConfigWindowTest, TypingNeverCommittedIsGoneWhenTheWindowOpensAgain)
{
    Start();
    Connect();
    ASSERT_TRUE(Row("MASSIMA_APERTURA_ATTUATORE").SetData(240));
    Show();
    auto* maxPos = Find<TValueEditEx>("QorValEditMaxPos");
    FocusOn(maxPos);
    // The digits are typed but never committed before Alt+Q closes the window.
    Type("55");
    Key(Qt::Key_Q, Qt::AltModifier);
    ASSERT_FALSE(Config().isVisible());
    Show();
    // Reopening shows the stored 240 again, and Enter then writes 240, not the typed digits.
    EXPECT_EQ(maxPos->text(), "240");
    FocusOn(maxPos);
    Key(Qt::Key_Return);
    EXPECT_EQ(EcuByte(Row("MASSIMA_APERTURA_ATTUATORE").Address()), 240);
}

TEST_F(ConfigWindowTest, LosingTheLinkDarkensTheLampsWithTheValues)
{
    SetEnv("SERQOR_SIM_TIME_MS", "5000");
    Start();
    Connect();
    Show();
    Table().DataRefresher().SetEnabled(true);
    const QList<TLamp*> lamps = Config().findChildren<TLamp*>();
    // Three lambda lamps and four throttle lamps.
    ASSERT_EQ(lamps.size(), 7u);
    const auto lit = [&lamps] {
        return std::count_if(lamps.begin(), lamps.end(), [](const TLamp* lamp) { return lamp->Fill() != 0; });
    };
    ASSERT_TRUE(WaitFor([&lit] { return lit() == 2; })) << "one lamp of each row";
    Main().findChild<QAction*>("ActionDisconnect")->trigger();
    ASSERT_TRUE(WaitFor([this] { return !Find("ButtonReset")->isEnabled(); }));
    // After the disconnect no lamp is lit and the lambda value is 0.
    EXPECT_EQ(lit(), 0);
    EXPECT_EQ(Table().LiveValue("VALORE_LAMBDA")->Value(), 0);
}

// The value of the progress bar at each paint it receives.
class BarPaints : public QObject {
public:
    // Value of the bar at each of its paints, in order.
    std::vector<int> values;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter watches the whole application, so it matches the bar by object name before
        // casting it to TProgressFill.
        if (event->type() == QEvent::Paint && watched->objectName() == QStringLiteral("LMDProgressFill"))
            values.push_back(static_cast<TProgressFill*>(watched)->Value());
        return false;
    }
};

TEST_F(ConfigWindowTest, TheProgressBarPaintsAndMovesWhileF3Loads)
{
    Start();
    Connect();
    // F2 saves to the answered path, and F3 then opens the same file.
    dialogs.saveAnswer = QString::fromStdString((dir / "job.omx").string());
    Press(Qt::Key_F2);
    ASSERT_TRUE(std::filesystem::exists(dir / "job.omx"));
    dialogs.openAnswer = dialogs.saveAnswer;
    BarPaints paints;
    // Installed only around F3, so only the paints during the load count.
    qApp->installEventFilter(&paints);
    Press(Qt::Key_F3);
    qApp->removeEventFilter(&paints);
    EXPECT_TRUE(dialogs.messages.empty());
    // Ten paints or more show that the bar was repainted while the load ran inside the key press.
    ASSERT_GE(paints.values.size(), 10u) << "painted while the load held the event loop";
    EXPECT_EQ(paints.values.front(), 0);
    // The bar starts at 0 and reaches at least 90 by the end of the load.
    EXPECT_GE(*std::max_element(paints.values.begin(), paints.values.end()), 90) << "the bar moved with the rows";
}

// A modal window that closes itself once shown, as a technician's Enter would.
struct ModalCase {
    // Suffix of the test name.
    const char* name;
    // Opens a modal window over the opener through the dialogs interface.
    std::function<void(IDialogs&, QWidget&)> open;
};

void PrintTo(const ModalCase& c, std::ostream* os)
{
    *os << c.name;
}

// Runs without the program: a bare opener with two line edits stands as the window.
class ModalWindows : public testing::TestWithParam<ModalCase> {};

TEST_P(ModalWindows, GiveTheKeyboardBackToTheWindowThatOpenedThem)
{
    QWidget opener;
    opener.resize(300, 200);
    // The first edit is never focused by the test; focusing the second means only a true return of
    // focus to it passes.
    new QLineEdit(&opener);
    auto* field = new QLineEdit(&opener);
    field->move(0, 50);
    opener.show();
    QApplication::setActiveWindow(&opener);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
    field->setFocus();
    // These dialogs must run a real modal loop, which the timer below ends.
    TQtDialogs dialogs;
    // Fires once the modal loop handles events and sends Escape to the active modal widget,
    // closing it.
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            QTest::keyClick(modal, Qt::Key_Escape);
    });
    GetParam().open(dialogs, opener);
    // Activation must come back to the opener, and the focus to its second field.
    EXPECT_TRUE(QTest::qWaitFor([&opener] { return QApplication::activeWindow() == &opener; }));
    EXPECT_TRUE(field->hasFocus());
}

const ModalCase ModalCases[] = {
    {"MessageBox",
     [](IDialogs& dialogs, QWidget& opener) { dialogs.ShowMessage(&opener, "text", "caption", TMessageIcon::Error); }},
    {"Question", [](IDialogs& dialogs, QWidget& opener) { dialogs.Confirm(&opener, "text", "caption"); }},
    {"Window",
     [](IDialogs& dialogs, QWidget& opener) {
         // A bare QDialog on the stack, with the opener as its parent.
         QDialog window(&opener);
         dialogs.Exec(window);
     }},
};
INSTANTIATE_TEST_SUITE_P(Kinds, ModalWindows, testing::ValuesIn(ModalCases),
                         [](const testing::TestParamInfo<ModalCase>& c) { return std::string(c.param.name); });

} // namespace
