// The program in each of its five languages: its menus, Qt's own buttons and
// dialogs, the status bar, the progress window and the about box speak the
// language chosen, and every text fits where it is shown.
#include "tests/app/ConfigFixture.h"

#include "app/ProgramVersion.h"
#include "app/progress/TAnimation.h"
#include "app/chart/TFormChart.h"
#include "app/progress/TFormAttesa.h"
#include "app/progress/TQtUserInterface.h"
#include "device/TSerialDataModule.h"
#include "params/TQorNumber.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The values double as indexes: Choose uses them as the position of a language button, and
// LanguageNames and the notAvailable table in AboutTexts are read with them, so all of these must
// keep this same order.
enum TLanguage { Italian, English, German, French, Spanish };
// Gives each test instance and each screenshot file its language suffix, for example
// "progress-window-German".
const char* const LanguageNames[] = {"Italian", "English", "German", "French", "Spanish"};

// What a text says, without its access key, spaces and punctuation.
QString Letters(const QString& text)
{
    // Keeps only letters and digits, lower-cased, so an access key or spacing does not make two
    // texts differ. For example, "Sc&arta" and "SCARTA" both give "scarta", and "FICHIER : " gives
    // "fichier".
    QString letters;
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            letters += c.toLower();
    return letters;
}

// Whether `label` shows its whole text, wrapped as it wraps it, inside itself.
bool Fits(const QLabel& label)
{
    // contentsRect leaves out the frame and margins, so the text is measured against the room it
    // actually has.
    const QRect room = label.contentsRect();
    // The label's own alignment, plus TextWordWrap when it wraps, makes the measured layout break
    // lines where the label breaks them.
    const int flags = static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
    // Given the room, boundingRect wraps to its width but may grow taller or wider than it. For
    // example, two wrapped lines of 16 px in a 20 px high room give a 32 px rect, and contains
    // then fails.
    return room.contains(QFontMetrics(label.font()).boundingRect(room, flags, label.text()));
}

// Failure text naming the label, its text and its room, for example: Label "..." in 300 x 40.
std::string Described(const QLabel& label)
{
    const QRect room = label.contentsRect();
    return label.objectName().toStdString() + " \"" + label.text().toStdString() + "\" in "
           + std::to_string(room.width()) + " x " + std::to_string(room.height());
}

// A menu title or entry of the main window.
struct TMenuText {
    // Object name of the menu the text belongs to; it keys the per-menu uniqueness of access keys.
    QString menu;
    // The text as set, with its '&' access-key marker.
    QString text;
    // True only for the menu-bar title of a menu, false for the entries inside it.
    bool title = false;
};

// Language helpers shared by the parameterised suites below and the plain TEST_F cases.
class EveryLanguageTest : public ConfigTest {
protected:
    // Clicks the language button at index `language`, which must be below
    // LanguageButtons().size(); at() throws otherwise.
    void Choose(int language)
    {
        QWidget* button = Main().LanguageButtons().at(static_cast<std::size_t>(language));
        QTest::mouseClick(button, Qt::LeftButton);
        // Qt tells its widgets of a new translation through posted events.
        QCoreApplication::processEvents();
    }
    // Text number n from the table, in whatever language was last chosen.
    QString Text(int n) const { return QString::fromStdString(Table().Text(n)); }

    // Opens every menu of the menu bar with its access key, as a person
    // would, and gives its title and entries, submenus' entries included.
    std::vector<TMenuText> WalkMenus(const std::string& screenshot = {})
    {
        // Titles and entries are collected in walking order, so two walks of the same menus pair
        // up item by item.
        std::vector<TMenuText> texts;
        // Menu-bar actions that carry no menu are plain commands and are skipped.
        for (QAction* title : Main().menuBar()->actions()) {
            QMenu* menu = title->menu();
            if (!menu)
                continue;
            // The title is recorded even if its menu then fails to open. A failed menu then shows
            // up as a shorter list rather than a missing title.
            texts.push_back({menu->objectName(), title->text(), true});
            // mnemonic reads the letter after '&', for example "&File" gives Alt+F. It is empty
            // when the text has no marker.
            const QKeySequence key = QKeySequence::mnemonic(title->text());
            EXPECT_FALSE(key.isEmpty()) << "no access key: " << title->text().toStdString();
            if (key.isEmpty())
                continue;
            // The offscreen platform leaves a closed menu the active window.
            QApplication::setActiveWindow(&Main());
            // key[0].key() drops the modifier from the mnemonic, and Alt is pressed with the bare
            // key, as a person would type it.
            Press(key[0].key(), Qt::AltModifier);
            // Polls until the popup is up or the default timeout passes.
            EXPECT_TRUE(QTest::qWaitFor([menu] { return QApplication::activePopupWidget() == menu; }))
                << title->text().toStdString() << " does not open with its key";
            // A menu that did not open contributes no entries, so nothing unseen is recorded as
            // shown.
            if (QApplication::activePopupWidget() != menu)
                continue;
            // Only the first menu of the bar is photographed, and only when a screenshot name is
            // given.
            if (!screenshot.empty() && menu == Main().menuBar()->actions().constFirst()->menu())
                SaveScreenshot(*menu, screenshot);
            // Entries are read from the opened menu's actions, submenus included without opening
            // them.
            AddEntries(*menu, texts);
            // Escape closes the popup so the next Alt key reaches the menu bar and not this menu.
            QTest::keyClick(menu, Qt::Key_Escape);
        }
        return texts;
    }

    // Depth first: a submenu's entries follow the entry that opens them and carry the submenu's
    // object name. Separators are left out.
    static void AddEntries(const QMenu& menu, std::vector<TMenuText>& texts)
    {
        for (QAction* entry : menu.actions()) {
            if (entry->isSeparator())
                continue;
            texts.push_back({menu.objectName(), entry->text()});
            if (entry->menu())
                AddEntries(*entry->menu(), texts);
        }
    }
};

// One instance per language, each starting a fresh program.
class EveryLanguage : public EveryLanguageTest, public testing::WithParamInterface<TLanguage> {};

// Names each instance by its language instead of its index.
std::string LanguageName(const testing::TestParamInfo<TLanguage>& info)
{
    return LanguageNames[info.param];
}

TEST_P(EveryLanguage, EveryMenuHasItsOwnAccessKeyAndEveryEntryOneOfItsOwn)
{
    // The program starts in its stored language, then switches, so the menus are the retranslated
    // ones.
    Start();
    Choose(GetParam());
    const std::vector<TMenuText> texts = WalkMenus();
    // A title without a key inserts 0, so two key-less titles collide and fail as well.
    std::set<int> titleKeys;
    // Access keys only need to differ within one menu, so they are grouped by menu object name.
    std::map<QString, std::set<int>> entryKeys;
    for (QAction* title : Main().menuBar()->actions()) {
        const QKeySequence key = QKeySequence::mnemonic(title->text());
        // toCombined includes the Alt modifier every mnemonic has, so equal letters compare equal.
        EXPECT_TRUE(titleKeys.insert(key.isEmpty() ? 0 : key[0].toCombined()).second)
            << "a second menu on the key of " << title->text().toStdString();
    }
    for (const TMenuText& entry : texts) {
        if (entry.title)
            continue;
        const QKeySequence key = QKeySequence::mnemonic(entry.text);
        // Entries without a key are allowed here. Only duplicates within a menu fail; the fixed
        // entries are checked below.
        if (!key.isEmpty()) {
            EXPECT_TRUE(entryKeys[entry.menu].insert(key[0].toCombined()).second)
                << entry.menu.toStdString() << ": a second entry on the key of " << entry.text.toStdString();
        }
    }
    // The fixed entries each have a key.
    for (const char* name : {"ActionConnect", "ActionDisconnect", "ActionChart", "ActionEsci", "ActionCompare",
                             "ActionAbout"}) {
        // Each fixed action is looked up by object name, so renaming one in the window must be
        // mirrored here.
        const QString text = Main().findChild<QAction*>(QString::fromLatin1(name))->text();
        EXPECT_FALSE(QKeySequence::mnemonic(text).isEmpty()) << name << " " << text.toStdString();
    }
    // The recent-files submenu is checked by its title, since it is an entry of the File menu.
    EXPECT_FALSE(QKeySequence::mnemonic(Main().findChild<QMenu*>("MenuRecentFiles")->title()).isEmpty());
    // The configuration window's pop-up menu: connect, disconnect, the languages.
    std::set<int> popupKeys;
    // Every non-separator entry of the configuration window's pop-up menu needs a key, and no two
    // entries may share one.
    for (QAction* entry : Config().PopupMenuConfig().actions()) {
        if (entry->isSeparator())
            continue;
        const QKeySequence key = QKeySequence::mnemonic(entry->text());
        EXPECT_FALSE(key.isEmpty()) << entry->text().toStdString();
        // A missing key already failed the line above, so it is not counted again as a duplicate.
        EXPECT_TRUE(key.isEmpty() || popupKeys.insert(key[0].toCombined()).second)
            << "a second entry on the key of " << entry->text().toStdString();
    }
}

// All five languages, in the order of the buttons.
INSTANTIATE_TEST_SUITE_P(Languages, EveryLanguage, testing::Values(Italian, English, German, French, Spanish),
                         LanguageName);

// A language, and the words it shares with English that its menus may use.
struct TSharedWords {
    // The language whose menus are compared with the English ones.
    TLanguage language;
    // Letters-only forms, as Letters gives them, that may equal the English text; for example
    // "file" for Italian.
    std::vector<const char*> words;
};

// gtest prints this case by its language name in failure output instead of the struct's raw bytes.
void PrintTo(const TSharedWords& c, std::ostream* os)
{
    *os << LanguageNames[c.language];
}

// English is not an instance, since it would be compared with itself.
class NoEnglishLeft : public EveryLanguageTest, public testing::WithParamInterface<TSharedWords> {};

TEST_P(NoEnglishLeft, InAnyMenuOrEntry)
{
    Start();
    // The English walk comes first and gives the reference texts, item by item.
    Choose(English);
    const std::vector<TMenuText> english = WalkMenus();
    const TSharedWords& c = GetParam();
    // Switching from English to the tested language also checks that retranslation overwrites
    // every English text.
    Choose(c.language);
    const std::vector<TMenuText> shown = WalkMenus("file-menu-" + std::string(LanguageNames[c.language]));
    // Equal sizes mean both walks opened the same menus, so index i names the same item in both.
    ASSERT_EQ(shown.size(), english.size());
    // More than twelve items shows the menus really opened; an empty walk would otherwise pass the
    // loop.
    ASSERT_GT(shown.size(), 12u) << "every menu walked";
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Compared letters only, so "&Datei" against "File" is "datei" against "file".
        const QString words = Letters(shown[i].text);
        // A word in the language's shared list may stay as in English.
        if (std::any_of(c.words.begin(), c.words.end(), [&](const char* w) { return words == QLatin1String(w); }))
            continue;
        // The failure names the menu and the item left in English.
        EXPECT_NE(words, Letters(english[i].text)) << shown[i].menu.toStdString() << ": " << shown[i].text.toStdString();
    }
}

// German and Spanish share no words, so any item equal to its English one fails.
INSTANTIATE_TEST_SUITE_P(Languages, NoEnglishLeft,
                         testing::Values(TSharedWords{Italian, {"file"}}, TSharedWords{German, {}},
                                         TSharedWords{French, {"communication"}}, TSharedWords{Spanish, {}}));

// The button box and file dialog are made before any Choose, so they can only follow the buttons
// by retranslating on the language-change event, not when built.
TEST_F(EveryLanguageTest, QtsOwnButtonsAndFileDialogsFollowTheLanguageButtons)
{
    Start();
    // A stand-alone button box, not part of the program, to show that Qt's own translation is
    // switched too.
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::Cancel);
    QFileDialog files(&Main());
    // Without this, no Qt widget dialog and no "lookInLabel" would exist to read.
    files.setOption(QFileDialog::DontUseNativeDialog);
    auto* lookIn = files.findChild<QLabel*>("lookInLabel");
    ASSERT_NE(lookIn, nullptr);

    Choose(Italian);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&S\u00ec"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "Annulla");
    EXPECT_EQ(lookIn->text(), "Cerca in:");

    Choose(German);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text(), "&Ja");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "Abbrechen");
    EXPECT_EQ(lookIn->text(), "Suchen in:");
    // A fixed size so the screenshot shows the labels whole.
    files.resize(600, 400);
    SaveScreenshot(files, "file-dialog-German");

    // Back to English, the same widgets give Qt's untranslated texts again.
    Choose(English);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text(), "&Yes");
    EXPECT_EQ(lookIn->text(), "Look in:");
}

TEST_F(EveryLanguageTest, TheFileInTheStatusBarIsNamedInTheLanguage)
{
    Start();
    // F2 saves to the fake dialog's answer, and the status bar then names that file.
    dialogs.saveAnswer = QString::fromStdString((dir / "job.omx").string());
    Press(Qt::Key_F2);
    Choose(German);
    // The second panel shows the saved file's name with the word for "file" of the language.
    EXPECT_EQ(Main().StatusPanel(1).text(), "DATEI: job.omx");
    // A change after the save marks the job modified, which adds the suffix in the chosen
    // language.
    ASSERT_TRUE(Row("GiriCutOff").SetData(2500));
    Choose(French);
    // French, with its space before the colon.
    EXPECT_EQ(Main().StatusPanel(1).text(), QStringLiteral("FICHIER : job.omx (modifi\u00e9)"));
    Choose(Italian);
    EXPECT_EQ(Main().StatusPanel(1).text(), "FILE: job.omx (modificato)");
}

// A progress window's message in one language.
struct TProgressCase {
    // Language the window is shown in.
    TLanguage language;
    // Number of the table text shown as the window's message.
    int text;
};

// Prints, for example, "German text 92" in failure output.
void PrintTo(const TProgressCase& c, std::ostream* os)
{
    *os << LanguageNames[c.language] << " text " << c.text;
}

class ProgressTexts : public EveryLanguageTest, public testing::WithParamInterface<TProgressCase> {};

// The window must show the message whole, and the completed line must use the chosen language's
// word.
TEST_P(ProgressTexts, FitTheWindowAndSayCompletedInTheLanguage)
{
    Start();
    Choose(English);
    // Read before switching, since Text gives the current language only.
    const QString englishCompleted = Text(20);
    const TProgressCase& c = GetParam();
    Choose(c.language);
    // The caption is always text 18; the message is the case's text.
    UserInterface().CreateProgressWindow(Text(18).toStdString(), Text(c.text).toStdString(), ProgressAnimation);
    TFormAttesa& window = *program->UserInterface().ProgressWindow();
    // At 100 the completed label is filled, so its text and fit can be checked.
    window.SetProgress(100, true);
    const auto& label = *window.findChild<QLabel*>("Label");
    const auto& completed = *window.findChild<QLabel*>("LabelCompleted");
    EXPECT_EQ(label.text(), Text(c.text));
    EXPECT_TRUE(Fits(label)) << Described(label);
    EXPECT_TRUE(Fits(completed)) << Described(completed);
    // The completed label is the percentage, a space, then text 20.
    EXPECT_EQ(completed.text(), "100% " + Text(20));
    if (c.language != English) {
        // A non-English language whose "completed" still equals English in letters fails here.
        EXPECT_NE(Letters(Text(20)), Letters(englishCompleted)) << completed.text().toStdString();
    }
    // One screenshot per language, taken with text 92.
    if (c.text == 92)
        SaveScreenshot(window, std::string("progress-window-") + LanguageNames[c.language]);
}

// Five languages times three texts gives fifteen cases.
std::vector<TProgressCase> ProgressCases()
{
    std::vector<TProgressCase> cases;
    for (TLanguage language : {Italian, English, German, French, Spanish})
        for (int text : {19, 91, 92})
            cases.push_back({language, text});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Languages, ProgressTexts, testing::ValuesIn(ProgressCases()));

class AboutTexts : public EveryLanguageTest, public testing::WithParamInterface<TLanguage> {
protected:
    // The version source is reset so that later tests, in this suite or after it, see the
    // program's own version again.
    ~AboutTexts() override { SetProgramVersionSource(nullptr); }
};

TEST_P(AboutTexts, FitTheBoxAndAVersionMissingIsSaidInTheLanguage)
{
    // An empty version string stands for a missing version. It is set before Start so the about
    // box is built with it.
    SetProgramVersionSource([] { return std::string(); });
    Start();
    Choose(GetParam());
    std::vector<std::string> clipped;
    QString version;
    // Runs while the about box is shown by the fake dialogs. It collects every label that does not
    // fit and the version line.
    dialogs.onExec = [&](QDialog& box) {
        for (const char* name : {"ProductName", "Version", "Copyright"}) {
            const auto& label = *box.findChild<QLabel*>(QString::fromLatin1(name));
            if (!Fits(label))
                clipped.push_back(Described(label));
        }
        version = box.findChild<QLabel*>("Version")->text();
        SaveScreenshot(box, std::string("about-box-") + LanguageNames[GetParam()]);
    };
    Main().findChild<QAction*>("ActionAbout")->trigger();
    // Triggering the action must show exactly one dialog, the about box.
    ASSERT_EQ(dialogs.executed.size(), 1u);
    // Compared with an empty vector so that a failure lists every clipped label at once.
    EXPECT_EQ(clipped, std::vector<std::string>{});
    // The prefix "Versione:" and its spacing stay the same in every language; only the
    // missing-version words follow the language.
    EXPECT_EQ(version, "Versione:  " + Text(133) + " ");
    // Indexed by TLanguage, so the order must match the enum.
    const char* const notAvailable[] = {"non disponibile", "not available", "nicht verf\u00fcgbar", "non disponible",
                                        "no disponible"};
    EXPECT_EQ(Text(133), QString::fromUtf8(notAvailable[GetParam()]));
}

INSTANTIATE_TEST_SUITE_P(Languages, AboutTexts, testing::Values(Italian, English, German, French, Spanish),
                         LanguageName);

TEST_P(EveryLanguage, TheRecordingMarkFitsTheStatusBar)
{
    Start();
    // Recording needs a connected ECU and the chart window shown, so both come before F7.
    Connect();
    Show();
    Choose(GetParam());
    // F7 toggles recording; the mark appears only while recording.
    Key(Qt::Key_F7);
    ASSERT_TRUE(program->FormChart()->Recording());
    auto* mark = Find<QLabel>("RecordingIndicator");
    ASSERT_TRUE(mark->isVisible());
    EXPECT_TRUE(Fits(*mark)) << Described(*mark);
    // Its text keeps clear of the window's edge.
    QWidget& bar = *Find<QWidget>("LMDStatusBarMain");
    // The text's rect inside the label, moved by the label's position in the bar, gives its place
    // in bar coordinates.
    const QRect text = QFontMetrics(mark->font())
                           .boundingRect(mark->contentsRect(), static_cast<int>(mark->alignment()), mark->text())
                           .translated(mark->mapTo(&bar, QPoint(0, 0)));
    // At least 4 px must stay between the text and the bar's right edge. For example, a bar 800
    // wide allows the text to end at 796.
    EXPECT_LE(text.right(), bar.width() - 4) << "the text ends at " << text.right() << " of " << bar.width();
    // The text must also stay inside the bar vertically and on the left.
    EXPECT_TRUE(bar.rect().contains(text));
    SaveScreenshot(bar, std::string("config-status-bar-recording-") + LanguageNames[GetParam()]);
    // A second F7 stops the recording started above.
    Key(Qt::Key_F7);
}

} // namespace
