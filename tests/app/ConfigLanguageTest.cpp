/*
 * Checks that the interface texts of the main and configuration windows come from the chosen
 * language and stay correct through language changes. Each CaptionCase row names a text number, a
 * control and a place; Shown reads what the control displays and Expected builds what it should
 * read from a text function, and both join list items with '|'. The parameterised suites start
 * with a library whose texts read 'L<language> T<number>', so a swapped or stale text shows at
 * once. The plain tests cover a run without language libraries, the ignition choice across
 * language changes, a keyboard session opened with F1, screenshots, and the match between
 * parameter captions and window labels.
 */
#include "tests/app/ConfigFixture.h"

#include "controls/TChildLabel.h"
#include "controls/TQorCheckBox.h"
#include "controls/TQorComboBox.h"
#include "controls/TQorLabel.h"
#include "controls/TValueEditEx.h"
#include "device/ParameterCaptions.h"
#include "link/TDataRefresher.h"
#include "params/TQorPacketData.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace {

// ThreeLanguages gives the 'L<language> T<number>' texts that CheckLanguage expects; NoLibraries
// is used where captions must equal the table's own texts, Table().Text(n).
const TMainWindowSetup ThreeLanguages{"app_ThreeLanguages.dll", "ConfigBase.dll"};
const TMainWindowSetup NoLibraries{"Dizionario\\NoSuchLanguages.dll", "NoSuchPictures.dll"};

// Where a text shows: the window title, a control's own caption, the separate label beside a
// combo, edit or live label, a combo's item list, or a page tab.
enum class TPlace { WindowTitle, Caption, Label, Items, Tab };

// One row of the interface-text table: text `text` (to `lastText` for a
// list) at `place` of control `control`.
struct CaptionCase {
    int text;
    const char* control;
    TPlace place;
    // Used only for Items: the list holds texts text to lastText inclusive, so {27, ..., 33} means
    // seven items.
    int lastText = 0;
};

// Names a failing case in the test output by its text number and control.
void PrintTo(const CaptionCase& c, std::ostream* os)
{
    *os << c.text << " " << c.control;
}

// What `place` of `control` in `window` shows: a list joined by "|".
QString Shown(QWidget& window, const CaptionCase& c)
{
    if (c.place == TPlace::WindowTitle)
        return window.windowTitle();
    if (c.place == TPlace::Tab)
        return window.findChild<QTabWidget*>("PageControl")->tabText(c.text - 23);
    QObject* control = window.findChild<QObject*>(QString::fromLatin1(c.control));
    // A missing control gives a marker string instead of a null dereference, so the comparison
    // fails with the control's name.
    if (!control)
        return QStringLiteral("<no %1>").arg(QString::fromLatin1(c.control));
    if (c.place == TPlace::Items) {
        auto* combo = qobject_cast<QComboBox*>(control);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items.push_back(combo->itemText(i));
        return items.join('|');
    }
    if (c.place == TPlace::Label) {
        // The Label place reads the separate caption label: a combo's, an edit's, or otherwise a
        // TQorLabel's child label.
        if (auto* combo = qobject_cast<TQorComboBox*>(control))
            return combo->ComboLabel()->text();
        if (auto* edit = qobject_cast<TValueEditEx*>(control))
            return edit->EditLabel()->text();
        return qobject_cast<TQorLabel*>(control)->ChildLabel()->text();
    }
    // Actions, menus and buttons are tried in turn before the plain QLabel fallback.
    if (auto* action = qobject_cast<QAction*>(control))
        return action->text();
    if (auto* menu = qobject_cast<QMenu*>(control))
        return menu->title();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    return qobject_cast<QLabel*>(control)->text();
}

// What `place` should show in the language whose texts `text` gives.
QString Expected(const CaptionCase& c, const std::function<QString(int)>& text)
{
    if (c.place != TPlace::Items)
        return text(c.text);
    QStringList items;
    // Items run from text to lastText inclusive; for {35, ..., 36} in language 0 the result is 'L0
    // T35|L0 T36'.
    for (int n = c.text; n <= c.lastText; ++n)
        items.push_back(text(n));
    return items.join('|');
}

// Window() decides which window a row is read from; each subclass binds it to the main or the
// configuration window.
class CaptionTest : public ConfigTest, public testing::WithParamInterface<CaptionCase> {
protected:
    virtual QWidget& Window() const = 0;
    void CheckLanguage(int language)
    {
        const CaptionCase& c = GetParam();
        // For language 2 and text 26 the expected caption is 'L2 T26'.
        EXPECT_EQ(Shown(Window(), c), Expected(c, [language](int n) { return QStringLiteral("L%1 T%2").arg(language).arg(n); }));
    }
    void RunLanguages()
    {
        Start(ThreeLanguages);
        // Language 0 is in force straight after Start.
        CheckLanguage(0);
        // From a button of the main window, then from the pop-up menu.
        QTest::mouseClick(Main().LanguageButtons()[2], Qt::LeftButton);
        CheckLanguage(2);
        // Triggers every action named MenuLingua1; the next check expects language 1 as a result.
        for (QAction* item : Config().PopupMenuConfig().actions())
            if (item->objectName() == "MenuLingua1")
                item->trigger();
        CheckLanguage(1);
    }
};

class MainWindowCaptions : public CaptionTest {
protected:
    QWidget& Window() const override { return Main(); }
};

TEST_P(MainWindowCaptions, FollowTheChosenLanguage)
{
    RunLanguages();
}

// Text numbers need not follow the controls' order; each row only has to match its own control.
const CaptionCase MainWindowRows[] = {
    {1, "", TPlace::WindowTitle},
    {2, "LabelMenu", TPlace::Caption},
    {3, "LabelConfVettura", TPlace::Caption},
    {4, "LabelLoadFile", TPlace::Caption},
    {5, "LabelDownLoadFile", TPlace::Caption},
    {6, "LabelUscita", TPlace::Caption},
    {11, "MenuFile", TPlace::Caption},
    {13, "ActionEsci", TPlace::Caption},
    {12, "MenuComunicazione", TPlace::Caption},
    {14, "ActionConnect", TPlace::Caption},
    {15, "ActionDisconnect", TPlace::Caption},
    {7, "MenuAiuto", TPlace::Caption},
    {8, "ActionAbout", TPlace::Caption},
};
INSTANTIATE_TEST_SUITE_P(Texts, MainWindowCaptions, testing::ValuesIn(MainWindowRows));

class ConfigWindowCaptions : public CaptionTest {
protected:
    QWidget& Window() const override { return Config(); }
};

TEST_P(ConfigWindowCaptions, FollowTheChosenLanguage)
{
    RunLanguages();
}

// The Items rows must list every item: {27, 'QorComboTipoAcc', Items, 33} expects seven ignition
// types, the count KeyboardAloneFromF1ToAltQ wraps by.
const CaptionCase ConfigWindowRows[] = {
    {22, "ButtonReset", TPlace::Caption},
    {3, "", TPlace::WindowTitle},
    {23, "", TPlace::Tab},
    {24, "", TPlace::Tab},
    {25, "", TPlace::Tab},
    {70, "QorLabelGiri", TPlace::Label},
    {71, "QorLabelTemperatura", TPlace::Label},
    {72, "QorLabelMinTPS", TPlace::Label},
    {73, "QorLabelMotore", TPlace::Label},
    {74, "QorLabelDefault", TPlace::Label},
    {75, "QorLabelLambda", TPlace::Label},
    {76, "QorLabelTPS", TPlace::Label},
    {26, "QorComboTipoAcc", TPlace::Label},
    {27, "QorComboTipoAcc", TPlace::Items, 33},
    {34, "QorComboTipoSegnaleGiri", TPlace::Label},
    {35, "QorComboTipoSegnaleGiri", TPlace::Items, 36},
    {37, "QorComboTipoCambio", TPlace::Label},
    {38, "QorComboTipoCambio", TPlace::Items, 39},
    {40, "QorValEditTempCambio", TPlace::Label},
    {41, "QorValEditNGiriCambio", TPlace::Label},
    {42, "QorValEditTempSovr", TPlace::Label},
    {44, "QorComboCommutatore", TPlace::Label},
    {45, "QorComboCommutatore", TPlace::Items, 46},
    {47, "QorComboTipoSensore", TPlace::Label},
    {48, "QorComboTipoSensore", TPlace::Items, 51},
    {52, "QorComboTipoTPS", TPlace::Label},
    {53, "QorComboTipoTPS", TPlace::Items, 58},
    {59, "QorComboTipoSonda", TPlace::Label},
    {60, "QorComboTipoSonda", TPlace::Items, 65},
    {43, "QorValEditRitardoSonda", TPlace::Label},
    {66, "QorComboTipoEmul", TPlace::Label},
    {67, "QorComboTipoEmul", TPlace::Items, 69},
    {77, "QorCheckBoxAff", TPlace::Caption},
    {78, "QorValEditPosAff", TPlace::Label},
    {79, "QorValEditTPSAff", TPlace::Label},
    {80, "QorCheckBoxCutOff", TPlace::Caption},
    {81, "QorValEditGiriCutOff", TPlace::Label},
    {82, "QorValEditPosCutOff", TPlace::Label},
    {83, "QorCheckBoxDef", TPlace::Caption},
    {84, "QorValEditPosDef", TPlace::Label},
    {85, "QorValEditMaxPos", TPlace::Label},
    {86, "QorValEditMinPos", TPlace::Label},
    {87, "QorCheckBoxFuoriGiri", TPlace::Caption},
    {88, "QORValueEditExFuoriGiri", TPlace::Label},
    {89, "QorCheckBoxGuidaEco", TPlace::Caption},
    {90, "QorValEditIstMinTPS", TPlace::Label},
};
INSTANTIATE_TEST_SUITE_P(Texts, ConfigWindowCaptions, testing::ValuesIn(ConfigWindowRows));

class ConfigLanguageTest : public ConfigTest {
protected:
    // Triggers the pop-up item named MenuLingua<language>; if no item has that name nothing
    // happens, and the checks that follow fail.
    void ChooseFromPopup(int language)
    {
        const QString name = QStringLiteral("MenuLingua%1").arg(language);
        for (QAction* item : Config().PopupMenuConfig().actions())
            if (item->objectName() == name)
                item->trigger();
    }
    // The table's text number n, as the program shows it in the current language.
    QString Text(int n) const { return QString::fromStdString(Table().Text(n)); }
};

TEST_F(ConfigLanguageTest, WithoutTheLanguageLibraryNoCaptionIsEmpty)
{
    Start(NoLibraries);
    // Each configuration row must show something and must equal the table's own text for its
    // number, so no caption is left blank when no library is loaded.
    for (const CaptionCase& c : ConfigWindowRows) {
        SCOPED_TRACE(c.text);
        const QString shown = Shown(Config(), c);
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown, Expected(c, [this](int n) { return Text(n); }));
    }
    // Status panel 0 shows text 10, the text the link-down state shows, since this test never
    // connects.
    EXPECT_EQ(Config().StatusPanel(0).text(), Text(10));
}

TEST_F(ConfigLanguageTest, TheMinimumThrottleVoltageSaysMinimumInEveryLanguage)
{
    Start();
    auto* label = Find<TQorLabel>("QorLabelMinTPS");
    // Goes through all five languages with the main window's handler; each caption must contain
    // 'minim' or the accented spelling, in either case.
    for (int language = 0; language < 5; ++language) {
        Main().ToolButtonLingueClick(language);
        const QString caption = label->ChildLabel()->text();
        EXPECT_TRUE(caption.contains(QStringLiteral("minim"), Qt::CaseInsensitive)
                    || caption.contains(QStringLiteral("m\u00ednim"), Qt::CaseInsensitive))
            << caption.toStdString();
    }
}

TEST_F(ConfigLanguageTest, LanguageChangeKeepsBibobinaChosenAndWritesNothing)
{
    Start();
    Connect();
    Show();
    auto* ignition = Find<TQorComboBox>("QorComboTipoAcc");
    ignition->setFocus();
    // Bibobina is item 4 of the ignition types.
    Key(Qt::Key_Return);
    Key(Qt::Key_Home);
    for (int i = 0; i < 4; ++i)
        Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    ASSERT_EQ(ignition->currentText(), "Bibobina");
    // The low three bits of ECU byte 163 follow the chosen ignition item, so 4 proves the choice
    // was written.
    ASSERT_EQ(EcuByte(163) & 7, 4);
    // Snapshot of all ECU bytes; the language changes below must leave it equal.
    const std::vector<int> before = EcuBytes();

    ChooseFromPopup(1);
    EXPECT_EQ(ignition->currentIndex(), 4);
    // Text 31 is 27 + 4, item 4 of the ignition list, so the choice keeps its index while its name
    // changes with the language.
    EXPECT_EQ(ignition->currentText(), Text(31));
    EXPECT_NE(ignition->currentText(), "Bibobina") << "the English name";
    QTest::mouseClick(Main().LanguageButtons()[2], Qt::LeftButton);
    EXPECT_EQ(ignition->currentIndex(), 4);
    EXPECT_EQ(ignition->currentText(), Text(31));
    EXPECT_EQ(EcuBytes(), before) << "a language change writes nothing";
    // Text 9 is the link-up status text, so the connected state is still shown after the change.
    EXPECT_EQ(Config().StatusPanel(0).text(), Text(9));
}

TEST_F(ConfigLanguageTest, KeyboardAloneFromF1ToAltQ)
{
    Start();
    // Ctrl+C in the main window connects before the configuration window opens.
    Press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(Table().LinkUp());
    const int ignitionBefore = EcuByte(163) & 7;
    bool ran = false;
    // The hook runs in place of the window's modal run, from within Press(F1), so every step on
    // the open window happens inside it, and ran proves it was called.
    dialogs.onExec = [&](QDialog& dialog) {
        ASSERT_EQ(&dialog, &Config());
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_TRUE(Table().DataRefresher().Enabled()) << "live values flow while the window shows";
        // The window opens with the focus on the ignition type.
        ASSERT_EQ(QApplication::focusWidget()->objectName(), "QorComboTipoAcc");
        // Enter opens the list, Down picks, Enter writes.
        Key(Qt::Key_Return);
        Key(Qt::Key_Down);
        Key(Qt::Key_Return);
        // The expected value wraps modulo 7, the number of ignition types (texts 27 to 33).
        EXPECT_EQ(EcuByte(163) & 7, (ignitionBefore + 1) % 7);
        // Four more Downs go from the ignition type to the gear-change speed edit, the fifth
        // control of the page's ring.
        for (int i = 0; i < 4; ++i)
            Key(Qt::Key_Down);
        ASSERT_EQ(QApplication::focusWidget()->objectName(), "QorValEditNGiriCambio");
        // The limit hint shows the focused edit's range and unit.
        EXPECT_EQ(Config().LabelLimite().text(), "(0;6000 RPM)");
        // Selecting all makes the typed digits replace the shown value.
        static_cast<QLineEdit*>(QApplication::focusWidget())->selectAll();
        Type(QStringLiteral("3000"));
        Key(Qt::Key_Return);
        // The ECU holds 117000 divided by the speed, so 3000 RPM is raw 39.
        EXPECT_EQ(EcuByte(223), 39) << "117000 / 3000";
        EXPECT_EQ(QApplication::focusWidget()->objectName(), "QorValEditTempSovr") << "Enter moves on";
        Key(Qt::Key_PageDown);
        EXPECT_EQ(Config().PageControl().currentIndex(), 1);
        // Alt+Q closes the window, which ends the modal run that Press(F1) started.
        Key(Qt::Key_Q, Qt::AltModifier);
        EXPECT_FALSE(dialog.isVisible());
        ran = true;
    };
    Press(Qt::Key_F1);
    EXPECT_TRUE(ran);
    // The refresher stops only after the window has gone, hence the wait.
    EXPECT_TRUE(WaitFor([this] { return !Table().DataRefresher().Enabled(); })) << "stopped when the window closed";
}

TEST_F(ConfigLanguageTest, ScreenshotsOfThePagesInItalianAndEnglish)
{
    // The engine frozen, the options shown: what a technician sees at work.
    SetEnv("SERQOR_SIM_TIME_MS", "5000");
    Start();
    Connect();
    // Flags 1 and 8 show the full-throttle and default-position fields, as
    // ShowingFollowsTheFlagsTheEcuHolds checks; 6000 switches the over-speed field on.
    ASSERT_TRUE(Table().Number("FLAG_GONFIGURAZIONE")->SetData(1 | 4 | 8));
    ASSERT_TRUE(Table().Number("GiriFuoriGiri")->SetData(6000));
    Show();
    Table().DataRefresher().SetEnabled(true);
    // Waits for the first nonzero engine speed so the pictures show live values.
    ASSERT_TRUE(WaitFor([this] { return Table().LiveValue("VAL_GIRI")->Value() != 0; }));
    const std::pair<int, const char*> languages[] = {{0, "it"}, {1, "en"}};
    // Language 0 with code 'it' and 1 with 'en'; each gives three files, for example
    // config-page2-en.
    for (const auto& [language, code] : languages) {
        Main().ToolButtonLingueClick(language);
        for (int page = 0; page < 3; ++page) {
            Config().PageControl().setCurrentIndex(page);
            // Lets the page just brought to the front paint before it is grabbed.
            QTest::qWait(300);
            SaveScreenshot(Config(), "config-page" + std::to_string(page + 1) + "-" + code);
        }
    }
    // The first tab carries text 23 in whichever language was set last.
    EXPECT_EQ(Config().PageControl().tabText(0), Text(23));
}

// The dialogs that list parameters name each by the caption the window gives
// the control bound to it, and a bit set's options by its check boxes' texts.
TEST_F(ConfigLanguageTest, ParameterCaptionsAreTheWindowsLabels)
{
    Start();
    // Counts the controls compared, so that a search that finds no controls cannot pass.
    int compared = 0;
    for (auto* edit : Config().findChildren<TValueEditEx*>()) {
        // The hidden command fields keep their design labels, not texts of the language library.
        if (!edit->Value() || edit->Value()->Name() == "CHECKUP" || edit->Value()->Name() == "RIPROGRAMMAZIONE")
            continue;
        // Each bound edit's label must equal the caption the parameter dialogs give its row.
        EXPECT_EQ(QString::fromStdString(ParameterCaption(Table(), edit->Value()->Name())), edit->EditLabel()->text())
            << edit->objectName().toStdString();
        ++compared;
    }
    for (auto* combo : Config().findChildren<TQorComboBox*>()) {
        EXPECT_EQ(QString::fromStdString(ParameterCaption(Table(), combo->Value()->Name())), combo->ComboLabel()->text())
            << combo->objectName().toStdString();
        ++compared;
    }
    EXPECT_GE(compared, 21);
    // Texts of every option bit of the two bit-set rows.
    std::vector<int> optionTexts;
    for (const char* row : {"FLAG_GONFIGURAZIONE", "FLAG_CONFIGURAZIONE_2"})
        for (const TOptionBit& option : ParameterOptions(row))
            optionTexts.push_back(option.text);
    std::vector<int> checkBoxTexts;
    for (auto* box : Config().findChildren<TQorCheckBox*>())
        if (box->Value() && ParameterOptions(box->Value()->Name()).size() > 0) {
            const auto options = ParameterOptions(box->Value()->Name());
            // The box's caption must be the table text of one of its row's options; the matching
            // option's text number is kept.
            const auto found = std::find_if(options.begin(), options.end(), [&](const TOptionBit& option) {
                return QString::fromStdString(Table().Text(option.text)) == box->text();
            });
            EXPECT_NE(found, options.end()) << box->objectName().toStdString();
            // An unmatched box adds 0, which also makes the equality below fail.
            checkBoxTexts.push_back(found == options.end() ? 0 : found->text);
        }
    // Once sorted, the two lists are equal only if each option has exactly one box showing its
    // text and no box is left over.
    std::sort(optionTexts.begin(), optionTexts.end());
    std::sort(checkBoxTexts.begin(), checkBoxTexts.end());
    EXPECT_EQ(checkBoxTexts, optionTexts);
}

} // namespace
