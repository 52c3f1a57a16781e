// Work at the desk with no ECU: a file loaded with F3 and edited in the
// configuration window, saved with F2; at the workshop the connect shows what
// differs from the ECU and writes only when told; "Compare with file..."
// writes the ticked rows; the recent files outlive the window.
#include "tests/app/AppFixture.h"

#include "app/FullScreen.h"
#include "app/config/TFormConfig.h"
#include "app/config/TLamp.h"
#include "app/main/TRecentFilesMenu.h"
#include "controls/TValueEditEx.h"
#include "device/ConfigurationChanges.h"
#include "device/TSerialDataModule.h"
#include "params/TQorNumber.h"
#include "storage/EncryptedFile.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QToolButton>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using TRowValues = std::vector<std::pair<std::string, double>>;

// The rows a job changes from what the simulated ECU holds, and their values:
// an eight-cylinder engine, whose speeds are counted with the ignition type.
const TRowValues JobValues = {{"TIPO_ACCENSIONE", 3},
                              {"TIPO_CAMBIO", 1},
                              {"POSIZIONE_DEFAULT", 110},
                              {"GiriCutOff", 2000},
                              {"TEMPO_SOVRAPPOSIZIONE", 0.6}};
// The ECU's own values, each different from JobValues, written back after the job is saved.
const TRowValues EcuValues = {{"TIPO_ACCENSIONE", 4},
                              {"TIPO_CAMBIO", 0},
                              {"POSIZIONE_DEFAULT", 60},
                              {"GiriCutOff", 1500},
                              {"TEMPO_SOVRAPPOSIZIONE", 0.4}};

// Works with one job file in the test folder, keeping the ECU bytes for the job's values and for
// the ECU's own.
class OfflineWorkTest : public TAppTest {
protected:
    TSerialDataModule& Table() const { return program->Table(); }
    // Marks the test failed when `name` is not a row of the table.
    TQorNumber& Row(const std::string& name) const
    {
        TQorNumber* row = Table().Number(name);
        EXPECT_NE(row, nullptr) << name;
        return *row;
    }
    // Text of status panel `index`; panel 1 names the port or the file.
    QString Panel(int index) const { return Main().StatusPanel(index).text(); }
    // The path as the fake file dialogs give it back.
    static QString Name(const fs::path& file) { return QString::fromStdString(file.string()); }

    // Rows are written in the vector's order; a failed write ends SetRows.
    void SetRows(const TRowValues& values)
    {
        for (const auto& [name, value] : values)
            ASSERT_TRUE(Row(name).SetData(value)) << name;
    }
    // Within 1e-6, since values such as 0.6 are stored through conversion.
    void ExpectRows(const TRowValues& values)
    {
        for (const auto& [name, value] : values)
            EXPECT_NEAR(Row(name).GetDouble(), value, 1e-6) << name;
    }

    // The fake save dialog returns `file`, so F2 writes there.
    void Save(const fs::path& file)
    {
        dialogs.saveAnswer = Name(file);
        Press(Qt::Key_F2);
    }
    // The fake open dialog returns `file`, so F3 loads it.
    void Load(const fs::path& file)
    {
        dialogs.openAnswer = Name(file);
        Press(Qt::Key_F3);
    }

    // The ECU holding the job's values saved as `job`, then its own again, and
    // disconnected; the ECU's bytes of both are kept. The job is loaded with
    // F3 with no ECU connected.
    void PrepareJobAtTheDesk()
    {
        Start();
        Press(Qt::Key_C, Qt::ControlModifier);
        // PrepareJobAtTheDesk needs a live link to save the job's values from the ECU.
        ASSERT_TRUE(Table().LinkUp());
        SetRows(JobValues);
        // Bytes of the job's values, for later writes to be compared against.
        jobBytes = EcuBytes();
        Save(job);
        ASSERT_TRUE(fs::exists(job));
        SetRows(EcuValues);
        ecuBytes = EcuBytes();
        // Without a difference, the later checks could not tell the job from the ECU.
        ASSERT_NE(jobBytes, ecuBytes);
        Press(Qt::Key_D, Qt::ControlModifier);
        // The load below happens with no link, so the values go into memory only.
        ASSERT_FALSE(Table().LinkUp());

        Load(job);
        // The streamed message is only built when the assertion fails, that is, when there is a
        // message to read.
        ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
        ExpectRows(JobValues);
        EXPECT_EQ(Panel(1), "FILE: job.omx");
    }

    // Opens the File menu with its key and chooses the item with `mnemonic`.
    void FileMenu(Qt::Key mnemonic)
    {
        // The offscreen platform leaves a closed menu the active window.
        QApplication::setActiveWindow(&Main());
        // Alt+F opens the File menu. Choosing by mnemonic ties these tests to the File menu's
        // Italian keys.
        Press(Qt::Key_F, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        // The key goes to the opened popup, which chooses the item with that mnemonic.
        QTest::keyClick(QApplication::activePopupWidget(), mnemonic);
    }

    // The parameters a dialog lists, each row's data.
    static std::vector<std::string> RowNames(QDialog& dialog, const char* tree = "Differences")
    {
        // Names come from each row's UserRole data in column 0, not the caption shown. A missing
        // tree gives an empty list.
        std::vector<std::string> names;
        auto* found = dialog.findChild<QTreeWidget*>(tree);
        for (int i = 0; found && i < found->topLevelItemCount(); ++i)
            names.push_back(RowName(*found->topLevelItem(i)));
        return names;
    }
    // The parameter's name stored in column 0, not its caption.
    static std::string RowName(const QTreeWidgetItem& item) { return item.data(0, Qt::UserRole).toString().toStdString(); }
    // The cells of parameter `name`'s row as shown.
    static QStringList RowOf(QDialog& dialog, const std::string& name, const char* tree = "Differences")
    {
        // Returns every column's text in order, or an empty list if no row has `name`.
        auto* found = dialog.findChild<QTreeWidget*>(tree);
        for (int i = 0; found && i < found->topLevelItemCount(); ++i)
            if (RowName(*found->topLevelItem(i)) == name) {
                QStringList cells;
                for (int column = 0; column < found->columnCount(); ++column)
                    cells << found->topLevelItem(i)->text(column);
                return cells;
            }
        return {};
    }
    // Fails, without clicking, when the dialog has no button named `button`.
    static void Click(QDialog& dialog, const char* button)
    {
        auto* found = dialog.findChild<QPushButton*>(button);
        ASSERT_NE(found, nullptr) << button;
        QTest::mouseClick(found, Qt::LeftButton);
    }
    // Decrypts the file so that two saves can be compared by content.
    static std::string PlainText(const fs::path& file)
    {
        TTextBlock block;
        EXPECT_TRUE(ReadEncryptedFile(file, block)) << file;
        return std::string(block.Text());
    }

    // The job every prepared test works with.
    fs::path job = dir / "job.omx";
    // ECU bytes while the ECU held JobValues.
    std::vector<int> jobBytes;
    // ECU bytes while it held EcuValues; some tests change it again.
    std::vector<int> ecuBytes;
};

TEST_F(OfflineWorkTest, F3WithNoEcuThenF2SavesTheSameValues)
{
    PrepareJobAtTheDesk();
    const fs::path copy = dir / "copy.omx";
    // F2 after F3 with no ECU must save exactly what was loaded.
    Save(copy);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(PlainText(copy), PlainText(job));
    // The status bar follows the new file's name.
    EXPECT_EQ(Panel(1), "FILE: copy.omx");
    SaveScreenshot(Main(), "main-window-offline");

    // Never connected at all: the same.
    program.reset();
    Start();
    Load(job);
    ExpectRows(JobValues);
    EXPECT_EQ(Panel(1), "FILE: job.omx");
    Save(copy);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(PlainText(copy), PlainText(job));
}

TEST_F(OfflineWorkTest, EditInTheConfigurationWindowWithNoEcuThenSaved)
{
    PrepareJobAtTheDesk();
    std::vector<int> lampFills;
    dialogs.onExec = [&](QDialog& dialog) {
        // Shown and activated, since the fake dialogs do not show it.
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // The ignition type has the focus; four rows down is the gear-change speed.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // The gear-change speed's edit has the focus after four Downs.
        ASSERT_EQ(QApplication::focusWidget()->objectName(), "QorValEditNGiriCambio");
        auto* edit = qobject_cast<TValueEditEx*>(QApplication::focusWidget());
        ASSERT_NE(edit, nullptr);
        // Selecting all makes the typed value replace the old one instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), "2700");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Time for the window's timers to update the lamps before they are read.
        QTest::qWait(300);
        for (TLamp* lamp : dialog.findChildren<TLamp*>())
            lampFills.push_back(lamp->Fill());
        SaveScreenshot(dialog, "config-window-offline");
        dialog.hide();
        QApplication::setActiveWindow(&Main());
    };
    Press(Qt::Key_F1);
    ASSERT_EQ(dialogs.executed, std::vector<QString>{"FormConfig"});
    // Seven lamps, each unlit with no ECU.
    EXPECT_EQ(lampFills, std::vector<int>(7, 0)) << "no live values, lamps dark";
    // Within 1 RPM of what was typed.
    EXPECT_NEAR(Row("GiriPerCambio").GetDouble(), 2700, 1);
    // An edit marks the loaded job modified.
    EXPECT_EQ(Panel(1), "FILE: job.omx (modificato)");

    const fs::path edited = dir / "edited.omx";
    Save(edited);
    EXPECT_EQ(Panel(1), "FILE: edited.omx");
    std::vector<TConfigurationChange> changes;
    std::string why;
    // Only the edited row differs between the loaded file and the saved one.
    ASSERT_TRUE(ConfigurationDifferences(Table(), job, edited, changes, why)) << why;
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].name, "GiriPerCambio");
    EXPECT_EQ(changes[0].loaded.number, 2700);
}

// What the connect does with the file's values for each answer.
struct TConnectAnswer {
    // Instance name.
    const char* name;
    // Object name of the button clicked in the differences dialog.
    const char* button;
    // Whether the link is up after the answer.
    bool connected;
    // Whether the ECU ends with the job's bytes.
    bool fileWritten;
};

// Names each instance by its answer.
std::string AnswerName(const testing::TestParamInfo<TConnectAnswer>& answer)
{
    return answer.param.name;
}

class ConnectWithFileTest : public OfflineWorkTest, public testing::WithParamInterface<TConnectAnswer> {};

TEST_P(ConnectWithFileTest, ListsTheDifferencesAndWritesOnlyWhenTold)
{
    PrepareJobAtTheDesk();
    std::vector<std::string> listed;
    QStringList cambio;
    std::vector<int> bytesWhileAsked;
    // Reads the dialog, then clicks this instance's button.
    dialogs.onExec = [&](QDialog& dialog) {
        listed = RowNames(dialog);
        cambio = RowOf(dialog, "TIPO_CAMBIO");
        bytesWhileAsked = EcuBytes();
        SaveScreenshot(dialog, "connect-differences");
        Click(dialog, GetParam().button);
    };
    Press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(dialogs.executed, std::vector<QString>{"ConnectDifferencesDialog"});
    // Read while the dialog was open, so any write before the answer would show.
    EXPECT_EQ(bytesWhileAsked, ecuBytes) << "nothing written before the answer";
    for (const auto& [name, value] : JobValues)
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
    // By its caption and its items, as the configuration window shows them.
    EXPECT_EQ(cambio, QStringList({"Tipo Cambio", "Accelerazione", "Decelerazione", ""}));

    EXPECT_EQ(Table().LinkUp(), GetParam().connected);
    if (GetParam().connected) {
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
        // Write leaves the job's bytes in the ECU; Keep leaves its own.
        EXPECT_EQ(EcuBytes(), GetParam().fileWritten ? jobBytes : ecuBytes);
        ExpectRows(GetParam().fileWritten ? JobValues : EcuValues);
        // Connected, the panel names the port again, not the file.
        EXPECT_EQ(Panel(1), "PORT: USB");
        return;
    }
    // Cancelled: back at the desk with the file's values, and the ECU untouched.
    ExpectRows(JobValues);
    EXPECT_EQ(Panel(1), "FILE: job.omx");
    // A second connect keeping the ECU must find it untouched.
    dialogs.onExec = [&](QDialog& dialog) { Click(dialog, "KeepEcuButton"); };
    Press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(Table().LinkUp());
    EXPECT_EQ(EcuBytes(), ecuBytes);
}

INSTANTIATE_TEST_SUITE_P(Answers, ConnectWithFileTest,
                         testing::Values(TConnectAnswer{"WriteTheFile", "WriteButton", true, true},
                                         TConnectAnswer{"KeepTheEcu", "KeepEcuButton", true, false},
                                         TConnectAnswer{"Cancel", "CancelButton", false, false}),
                         AnswerName);

// The ECU refusing one of the job's writes leaves a mix of both in it: the
// failure is shown and the program is back at the desk with the job's values,
// as after a Cancel, so nothing prepared without the ECU is lost.
TEST_F(OfflineWorkTest, AFailedWriteOfTheFilesValuesKeepsThemInMemory)
{
    PrepareJobAtTheDesk();
    // Makes the simulated library fail one write, as set in this variable.
    SetEnv("SERQOR_SIM_FAULTS", "write@204");
    dialogs.onExec = [&](QDialog& dialog) { Click(dialog, "WriteButton"); };
    Press(Qt::Key_C, Qt::ControlModifier);

    // The rule's write of the engine speed and the load's own both fail;
    // then the load names what it changed.
    ASSERT_FALSE(dialogs.messages.empty());
    // The last message is a warning about the load and names the file.
    EXPECT_EQ(dialogs.messages.back().icon, TMessageIcon::Warning);
    EXPECT_TRUE(dialogs.messages.back().text.contains("job.omx")) << dialogs.messages.back().text.toStdString();
    // Removed so that the loop checks only the error messages.
    dialogs.messages.pop_back();
    for (const auto& message : dialogs.messages) {
        EXPECT_EQ(message.icon, TMessageIcon::Error);
        EXPECT_TRUE(message.text.contains("GiriCutOff")) << message.text.toStdString();
        EXPECT_TRUE(message.text.contains("(link error 5)")) << message.text.toStdString();
    }
    // After the failure, the link is down and memory holds the job again.
    EXPECT_FALSE(Table().LinkUp());
    ExpectRows(JobValues);
    EXPECT_EQ(Panel(1), "FILE: job.omx");

    // With the faults cleared, the next connect still clicks Write, as onExec is unchanged.
    SetEnv("SERQOR_SIM_FAULTS", "");
    Press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(Table().LinkUp());
    EXPECT_EQ(EcuBytes(), jobBytes) << "written whole on the second try";
}

// A changed job is never dropped without a word: F5 asks, Cancel (the
// default) keeps the program open with the job, Save writes it first,
// Discard goes without it.
TEST_F(OfflineWorkTest, F5WithAChangedJobAsksSaveDiscardOrCancel)
{
    PrepareJobAtTheDesk();
    // A change after the load makes the job changed.
    ASSERT_TRUE(Row("TEMPO_SOVRAPPOSIZIONE").SetData(0.8));
    // The file's content before any answer, to show Cancel wrote nothing.
    const std::string saved = PlainText(job);

    // With no answer set, the question is answered Cancel.
    Press(Qt::Key_F5);
    ASSERT_EQ(dialogs.unsavedQuestions.size(), 1u);
    // In the language chosen: Italian.
    EXPECT_EQ(dialogs.unsavedQuestions[0].text, "Il lavoro \"job.omx\" ha modifiche non salvate. Salvarle prima?");
    ASSERT_EQ(dialogs.buttonTexts.size(), 1u);
    // Each button text has its own access key.
    EXPECT_EQ(dialogs.buttonTexts[0].save, "&Salva");
    EXPECT_EQ(dialogs.buttonTexts[0].discard, "Sc&arta");
    EXPECT_EQ(dialogs.buttonTexts[0].cancel, "A&nnulla");
    EXPECT_TRUE(Main().isVisible());
    EXPECT_DOUBLE_EQ(Row("TEMPO_SOVRAPPOSIZIONE").GetDouble(), 0.8);
    EXPECT_EQ(PlainText(job), saved);

    // Save, with the save dialog pointed at the job, writes it and then closes.
    dialogs.unsavedAnswer = IDialogs::TUnsavedAnswer::Save;
    dialogs.saveAnswer = Name(job);
    Press(Qt::Key_F5);
    EXPECT_EQ(dialogs.unsavedQuestions.size(), 2u);
    EXPECT_FALSE(Main().isVisible());
    // In the file, the row appears under its file key with the new value.
    EXPECT_NE(PlainText(job).find("TEMPO DI SOVRAPPOSIZIONE=0.8"), std::string::npos);
}

TEST_F(OfflineWorkTest, ClosingTheWindowCanDiscardAChangedJobButAnUnchangedOneAsksNothing)
{
    PrepareJobAtTheDesk();
    // An unchanged job closes without a question.
    Main().close();
    EXPECT_TRUE(dialogs.unsavedQuestions.empty());
    EXPECT_FALSE(Main().isVisible());

    // Shown again to close it a second time, now with a change.
    Main().show();
    ASSERT_TRUE(Row("TEMPO_SOVRAPPOSIZIONE").SetData(0.8));
    const std::string saved = PlainText(job);
    // Discard closes without writing the job file.
    dialogs.unsavedAnswer = IDialogs::TUnsavedAnswer::Discard;
    Main().close();
    EXPECT_EQ(dialogs.unsavedQuestions.size(), 1u);
    EXPECT_FALSE(Main().isVisible());
    EXPECT_EQ(PlainText(job), saved);
}

// A file that fails halfway leaves the job exactly as it was, not the
// defaults with part of the bad file.
TEST_F(OfflineWorkTest, AFailedF3LeavesTheJobAsItWas)
{
    PrepareJobAtTheDesk();
    ASSERT_TRUE(Row("TEMPO_SOVRAPPOSIZIONE").SetData(0.8));
    // Every number in the table, in component order, to compare after the failed load.
    std::vector<int> before;
    for (int i = 0; i < Table().ComponentCount(); ++i)
        if (auto* number = dynamic_cast<TQorNumber*>(Table().Components(i)))
            before.push_back(number->Value());
    // As another program writes it: no check of its content, so the load
    // meets the bad value halfway.
    std::string text = PlainText(job);
    // Everything before the [CONFIGURAZIONE] section is dropped from the plain text.
    text.erase(0, text.find("[CONFIGURAZIONE]"));
    const std::size_t at = text.find("TIPO CAMBIO=");
    ASSERT_NE(at, std::string::npos);
    // Replaces the value up to the end of its line with a word that is not a number.
    text.replace(at, text.find('\r', at) - at, "TIPO CAMBIO=two");
    const fs::path plain = dir / "bad.ini";
    // Binary mode keeps the "\r\n" line ends as they are.
    std::ofstream(plain, std::ios::binary) << text;
    const fs::path bad = dir / "bad.omx";
    // Encrypted like a saved file, so only its content is bad.
    ASSERT_TRUE(WriteEncryptedFile(plain, bad));

    Load(bad);
    ASSERT_FALSE(dialogs.messages.empty());
    // The failure names the row it could not read.
    EXPECT_EQ(dialogs.messages[0].text, "It's impossible to read TIPO_CAMBIO");
    std::vector<int> after;
    for (int i = 0; i < Table().ComponentCount(); ++i)
        if (auto* number = dynamic_cast<TQorNumber*>(Table().Components(i)))
            after.push_back(number->Value());
    // No number changed, not even those read before the bad one.
    EXPECT_EQ(after, before);
    EXPECT_DOUBLE_EQ(Row("TEMPO_SOVRAPPOSIZIONE").GetDouble(), 0.8);
    // The job keeps its name and its modified mark.
    EXPECT_EQ(Panel(1), "FILE: job.omx (modificato)");
}

// A load cut off by a lost link left a mix in memory: after the disconnect
// F2 must not put it over the user's file.
TEST_F(OfflineWorkTest, AfterALoadCutOffAndADisconnectF2KeepsTheUsersFile)
{
    Start();
    Press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(Table().LinkUp());
    SetRows(JobValues);
    Save(job);
    SetRows(EcuValues);
    const fs::path mine = dir / "mine.omx";
    Save(mine);
    ASSERT_TRUE(dialogs.messages.empty());
    // The file to protect, holding the ECU's values.
    const std::string kept = PlainText(mine);
    Press(Qt::Key_D, Qt::ControlModifier);

    // Past the connect and the load's restore point, into the load's writes.
    SetEnv("SERQOR_SIM_FAULTS", "drop:70");
    Press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(Table().LinkUp());
    Load(job);
    // The load was cut off, and the link is down.
    ASSERT_FALSE(Table().LinkUp());
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.messages.back().text.contains("solo parte della configurazione è arrivata alla centralina"))
        << dialogs.messages.back().text.toStdString();
    // The disconnect is what the user would do next.
    Press(Qt::Key_D, Qt::ControlModifier);
    dialogs.messages.clear();

    Save(mine);
    // F2 left the user's file as it was and said so in one message.
    EXPECT_EQ(PlainText(mine), kept);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains("non è stato modificato")) << dialogs.messages[0].text.toStdString();
}

// A file without "GIRI CUTOFF" leaves the ECU's speed, names what it
// changed, and offers the restore point it kept before the load.
TEST_F(OfflineWorkTest, APartialLoadNamesItsChangesAndOffersItsRestorePoint)
{
    Start();
    Press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(Table().LinkUp());
    SetRows(JobValues);
    Save(job);
    // A hand-made file: no check of its content.
    std::string text = PlainText(job);
    // Only the [CONFIGURAZIONE] section is kept.
    text.erase(0, text.find("[CONFIGURAZIONE]"));
    const std::size_t at = text.find("GIRI CUTOFF=");
    ASSERT_NE(at, std::string::npos);
    // Removes the whole GIRI CUTOFF line, its newline included.
    text.erase(at, text.find('\n', at) + 1 - at);
    const fs::path plain = dir / "partial.ini";
    std::ofstream(plain, std::ios::binary) << text;
    const fs::path partial = dir / "partial.omx";
    ASSERT_TRUE(WriteEncryptedFile(plain, partial));
    // The ECU's values with a cut-off of 2500, different from the job's, so a load that skips it
    // is visible.
    SetRows(EcuValues);
    ASSERT_TRUE(Row("GiriCutOff").SetData(2500));
    ecuBytes = EcuBytes();
    dialogs.messages.clear();

    // Asked whether to go back, No leaves the file's values.
    Load(partial);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains("TEMPO_SOVRAPPOSIZIONE")) << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.endsWith(": GiriCutOff.")) << dialogs.messages[0].text.toStdString();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    // The question offering the restore point, answered No by default.
    EXPECT_EQ(dialogs.questions[0].text, QString::fromStdString(Table().Text(307)));
    EXPECT_EQ(Row("GiriCutOff").GetDouble(), 2500);
    // The file's value for the overlap time was written.
    EXPECT_NEAR(Row("TEMPO_SOVRAPPOSIZIONE").GetDouble(), 0.6, 1e-6);
    const std::vector<int> loaded = EcuBytes();
    EXPECT_NE(loaded, ecuBytes);

    // Yes loads the restore point the load kept: the ECU as it was before it.
    SetRows(EcuValues);
    ASSERT_TRUE(Row("GiriCutOff").SetData(2500));
    ASSERT_EQ(EcuBytes(), ecuBytes);
    // Yes goes back to the restore point.
    dialogs.confirmAnswer = true;
    Load(partial);
    EXPECT_EQ(dialogs.questions.size(), 2u);
    // The ECU is back to the bytes from before the load.
    EXPECT_EQ(EcuBytes(), ecuBytes);
    EXPECT_EQ(Row("GiriCutOff").GetDouble(), 2500);
    EXPECT_NEAR(Row("TEMPO_SOVRAPPOSIZIONE").GetDouble(), 0.4, 1e-6);
}

// The ECU will not give its cut-off speed (2500 RPM): the connect names it,
// writing the job asks before it goes on without a restore point, and a
// save of the ECU's values refuses to call the job's value the car's.
TEST_F(OfflineWorkTest, AConnectThatCannotReadAParameterNeverHidesIt)
{
    PrepareJobAtTheDesk();
    // Keeps the ECU's values at this connect; the cut-off is then set to 2500 in the ECU.
    dialogs.onExec = [&](QDialog& dialog) { Click(dialog, "KeepEcuButton"); };
    Press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(Table().LinkUp());
    ASSERT_TRUE(Row("GiriCutOff").SetData(2500));
    ecuBytes = EcuBytes();
    Press(Qt::Key_D, Qt::ControlModifier);
    // Back at the desk with the job in memory.
    Load(job);
    dialogs.messages.clear();
    dialogs.executed.clear();

    // Makes the simulated library refuse the read that the comment above describes.
    SetEnv("SERQOR_SIM_FAULTS", "read@204");
    dialogs.onExec = [&](QDialog& dialog) { Click(dialog, "WriteButton"); };
    Press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_FALSE(dialogs.messages.empty());
    // The connect first names the value the ECU did not give.
    EXPECT_TRUE(dialogs.messages[0].text.startsWith("La centralina non ha fornito questi valori: GiriCutOff."))
        << dialogs.messages[0].text.toStdString();
    ASSERT_EQ(dialogs.warnings.size(), 1u);
    // Before writing, a warning asks whether to go on without a restore point.
    EXPECT_TRUE(dialogs.warnings[0].text.contains("the ECU did not give GiriCutOff"))
        << dialogs.warnings[0].text.toStdString();
    EXPECT_EQ(dialogs.buttonTexts.back().goOn, "&Continua");
    EXPECT_EQ(dialogs.buttonTexts.back().cancel, "A&nnulla");
    // Cancel, the default: nothing written, back at the desk with the job.
    EXPECT_FALSE(Table().LinkUp());
    ExpectRows(JobValues);

    dialogs.messages.clear();
    dialogs.onExec = [&](QDialog& dialog) { Click(dialog, "KeepEcuButton"); };
    Press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(Table().LinkUp());
    const fs::path car = dir / "car.omx";
    dialogs.messages.clear();
    Save(car);
    // The save is refused: no file is made.
    EXPECT_FALSE(fs::exists(car));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith("La centralina non ha fornito questi valori: GiriCutOff."))
        << dialogs.messages[0].text.toStdString();
    Press(Qt::Key_D, Qt::ControlModifier);
    SetEnv("SERQOR_SIM_FAULTS", "");
    // Without faults, the ECU still holds what it had, cut-off 2500 included.
    Press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(Table().LinkUp());
    EXPECT_EQ(EcuBytes(), ecuBytes);
    EXPECT_EQ(Row("GiriCutOff").GetDouble(), 2500);
}

// Enter out of habit must not write the file to the ECU: in the connect's
// question and in the compare, only a button chosen writes.
TEST_F(OfflineWorkTest, EnterWritesNothingInEitherDialog)
{
    PrepareJobAtTheDesk();
    std::vector<std::string> shownAfterEnter;
    std::vector<std::vector<int>> bytesAfterEnter;
    const auto pressEnterThen = [&](const char* button) {
        // `button` is copied, since it belongs to the outer call, which has ended when the handler
        // runs. The vectors are taken by reference and outlive both calls.
        return [&, button](QDialog& dialog) {
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            // Enter goes to whatever has the focus when the dialog opens.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            bytesAfterEnter.push_back(EcuBytes());
            // Closed by Enter, the dialog's result is the answer Enter gave.
            if (!dialog.isVisible())
                return;
            // Recorded only when Enter left the dialog open.
            shownAfterEnter.push_back(dialog.objectName().toStdString());
            Click(dialog, button);
            dialog.hide();
            QApplication::setActiveWindow(&Main());
        };
    };
    // The connect's question first, then the compare.
    dialogs.onExec = pressEnterThen("KeepEcuButton");
    Press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(Table().LinkUp());
    dialogs.onExec = pressEnterThen("CloseButton");
    dialogs.openAnswer = Name(job);
    // C in the File menu is the compare command.
    FileMenu(Qt::Key_C);

    const std::vector<std::string> both{"ConnectDifferencesDialog", "CompareDialog"};
    EXPECT_EQ(dialogs.executed, std::vector<QString>({"ConnectDifferencesDialog", "CompareDialog"}));
    EXPECT_EQ(shownAfterEnter, both);
    // After Enter, the ECU still held its own bytes in both dialogs.
    EXPECT_EQ(bytesAfterEnter, std::vector<std::vector<int>>(2, ecuBytes));
    EXPECT_EQ(EcuBytes(), ecuBytes);
}

TEST_F(OfflineWorkTest, ConnectWithTheEcusOwnValuesAsksNothing)
{
    Start();
    Press(Qt::Key_C, Qt::ControlModifier);
    const fs::path same = dir / "same.omx";
    Save(same);
    Press(Qt::Key_D, Qt::ControlModifier);
    Load(same);
    EXPECT_EQ(Panel(1), "FILE: same.omx");
    // The file holds the ECU's own values, so the connect asks nothing.
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(Table().LinkUp());
    EXPECT_TRUE(dialogs.executed.empty());
    EXPECT_EQ(Panel(1), "PORT: USB");
}

TEST_F(OfflineWorkTest, CompareWritesOnlyTheTickedRows)
{
    PrepareJobAtTheDesk();
    dialogs.onExec = [&](QDialog& dialog) { Click(dialog, "KeepEcuButton"); };
    Press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(Table().LinkUp());
    // Keep left the ECU's bytes.
    ASSERT_EQ(EcuBytes(), ecuBytes) << "the ECU's values kept at the connect";
    dialogs.executed.clear();

    std::vector<std::string> listed;
    dialogs.onExec = [&](QDialog& dialog) {
        listed = RowNames(dialog);
        auto* tree = dialog.findChild<QTreeWidget*>("Differences");
        ASSERT_NE(tree, nullptr);
        // Untick the fixed default position with the keyboard.
        tree->setFocus();
        // Moves down until the default position row is current, at most once per row.
        for (int i = 0; i < tree->topLevelItemCount() && RowName(*tree->currentItem()) != "POSIZIONE_DEFAULT"; ++i)
            QTest::keyClick(tree, Qt::Key_Down);
        ASSERT_EQ(RowName(*tree->currentItem()), "POSIZIONE_DEFAULT");
        // Space unticks the current row.
        QTest::keyClick(tree, Qt::Key_Space);
        EXPECT_EQ(tree->currentItem()->checkState(0), Qt::Unchecked);
        SaveScreenshot(dialog, "compare-with-file");
        Click(dialog, "WriteButton");
        // Replaced inside the handler, so the confirmation that follows the compare is answered
        // Write.
        dialogs.onExec = [&](QDialog& confirm) { Click(confirm, "WriteButton"); };
    };
    dialogs.openAnswer = Name(job);
    FileMenu(Qt::Key_C);
    ASSERT_EQ(dialogs.executed, std::vector<QString>({"CompareDialog", "ConfirmWriteDialog"}));
    for (const auto& [name, value] : JobValues)
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;

    const int defaultAddress = Row("POSIZIONE_DEFAULT").Address();
    const std::vector<int> bytes = EcuBytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // EcuBytes starts at address 160. Each row here is taken as one byte, at its address.
        const int address = 160 + static_cast<int>(i);
        // Only the unticked row's byte keeps the ECU's value; all the others take the job's.
        EXPECT_EQ(bytes[i], address == defaultAddress ? ecuBytes[i] : jobBytes[i]) << "address " << address;
    }
    // The unticked row still differs, and is told.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, TMessageIcon::Warning);
    // The warning lists the unticked row with both values.
    EXPECT_TRUE(dialogs.messages[0].text.contains("\nPosizione Default Fisso: 110 (Centralina: 60)"))
        << dialogs.messages[0].text.toStdString();
}

TEST_F(OfflineWorkTest, CompareWithNoEcuTakesTheTickedRowsIntoMemory)
{
    Start();
    // The job is saved with the program's starting values, with no ECU.
    Save(job);
    SetRows(JobValues);
    const fs::path changed = dir / "changed.omx";
    Save(changed);
    // The job is loaded back, so memory differs from `changed` in JobValues.
    Load(job);
    dialogs.onExec = [&](QDialog& dialog) {
        // With no ECU, the third column is the values in memory.
        EXPECT_EQ(dialog.findChild<QTreeWidget*>("Differences")->headerItem()->text(2), "In memoria");
        Click(dialog, "WriteButton");
        dialogs.onExec = [&](QDialog& confirm) { Click(confirm, "WriteButton"); };
    };
    dialogs.openAnswer = Name(changed);
    FileMenu(Qt::Key_C);
    ASSERT_EQ(dialogs.executed, std::vector<QString>({"CompareDialog", "ConfirmWriteDialog"}));
    ExpectRows(JobValues);
    // Taking values into memory marks the job modified.
    EXPECT_EQ(Panel(1), "FILE: job.omx (modificato)");
}

TEST_F(OfflineWorkTest, CompareWithAFileThatIsNotAConfigurationSaysSo)
{
    Start();
    const fs::path other = dir / "notes.omx";
    {
        // Plain text, not an encrypted configuration.
        std::ofstream(other) << "not a configuration";
    }
    dialogs.openAnswer = Name(other);
    FileMenu(Qt::Key_C);
    // No dialog opens; the failure is told in one error message.
    EXPECT_TRUE(dialogs.executed.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith("Impossibile confrontare il file: "))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(dialogs.messages[0].icon, TMessageIcon::Error);
}

TEST_F(OfflineWorkTest, RecentFilesOutliveTheWindowAndAMissingOneIsTakenOff)
{
    Start();
    const fs::path first = dir / "first.omx";
    const fs::path second = dir / "second.omx";
    Save(first);
    SetRows(JobValues);
    Save(second);
    // Newest first.
    EXPECT_EQ(Main().RecentFiles().Files(), QStringList({Name(second), Name(first)}));

    program.reset();
    Start();
    const QList<QAction*> items = Main().RecentFiles().actions();
    ASSERT_EQ(items.size(), 2);
    // A numbered access key, two spaces, then the full path.
    EXPECT_EQ(items[0]->text(), "&1  " + Name(second));
    EXPECT_EQ(items[1]->text(), "&2  " + Name(first));

    // The first item loads its file as F3 does.
    FileMenu(Qt::Key_F);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == &Main().RecentFiles(); }));
    SaveScreenshot(Main().RecentFiles(), "recent-files-menu");
    // 1 chooses the first, newest file.
    QTest::keyClick(&Main().RecentFiles(), Qt::Key_1);
    ExpectRows(JobValues);
    EXPECT_EQ(Panel(1), "FILE: second.omx");

    // The second item now names a file that is gone.
    fs::remove(first);
    FileMenu(Qt::Key_F);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == &Main().RecentFiles(); }));
    QTest::keyClick(&Main().RecentFiles(), Qt::Key_2);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QString::fromStdString(Table().Text(124)).arg(QDir::toNativeSeparators(Name(first))));
    EXPECT_EQ(dialogs.messages[0].icon, TMessageIcon::Error);
    EXPECT_EQ(Panel(1), "FILE: second.omx") << "nothing loaded";

    program.reset();
    Start();
    // After a restart, the missing file is no longer listed.
    EXPECT_EQ(Main().RecentFiles().Files(), QStringList({Name(second)}));
}

TEST_F(OfflineWorkTest, RecentFilesKeepTheLastEight)
{
    Start();
    // Ten saves, job0 to job9.
    for (int i = 0; i < 10; ++i)
        Save(dir / ("job" + std::to_string(i) + ".omx"));
    const QStringList files = Main().RecentFiles().Files();
    ASSERT_EQ(files.size(), TRecentFilesMenu::Kept);
    // With eight kept, job9 down to job2 stay, and job0 and job1 are dropped.
    EXPECT_EQ(files.front(), Name(dir / "job9.omx"));
    EXPECT_EQ(files.back(), Name(dir / "job2.omx"));
}

// Writing the throttle sensor's type alone converts the full-throttle
// threshold anew (2.8 V becomes 2.2 V on the same byte): the compare lists
// that before it writes, and after the write tells what still differs.
TEST_F(OfflineWorkTest, CompareListsEveryValueTheWriteChangesBeforeWriting)
{
    Start();
    Press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(Table().LinkUp());
    // Type 1 with 2.8 V is saved; then the ECU gets type 0 with the same 2.8 V.
    SetRows({{"TIPO_TPS", 1}, {"TPS_PER_AFFONDATA", 2.8}});
    Save(job);
    SetRows({{"TIPO_TPS", 0}, {"TPS_PER_AFFONDATA", 2.8}});
    const std::vector<int> before = EcuBytes();
    // EcuBytes starts at address 160.
    const auto byteAt = [](const std::vector<int>& bytes, int address) {
        return bytes[static_cast<std::size_t>(address - 160)];
    };

    std::vector<std::string> compared;
    std::vector<std::string> confirmed;
    QStringList threshold;
    // Taken by reference in the handlers, so changing it before the second round changes the
    // answer.
    const char* answer = "CancelButton";
    dialogs.onExec = [&](QDialog& dialog) {
        compared = RowNames(dialog);
        Click(dialog, "WriteButton");
        // Answers the confirmation that follows the compare.
        dialogs.onExec = [&](QDialog& confirm) {
            confirmed = RowNames(confirm);
            threshold = RowOf(confirm, "TPS_PER_AFFONDATA");
            // Nothing is written while the confirmation is open.
            EXPECT_EQ(EcuBytes(), before) << "written before the answer";
            SaveScreenshot(confirm, "compare-confirm-write");
            Click(confirm, answer);
        };
    };
    dialogs.openAnswer = Name(job);
    FileMenu(Qt::Key_C);
    ASSERT_EQ(dialogs.executed, std::vector<QString>({"CompareDialog", "ConfirmWriteDialog"}));
    // Only the type differs in the compare.
    EXPECT_EQ(compared, std::vector<std::string>{"TIPO_TPS"});
    // The confirmation adds the threshold the write changes.
    EXPECT_EQ(confirmed, (std::vector<std::string>{"TIPO_TPS", "TPS_PER_AFFONDATA"}));
    // Cells: caption, value after the write, value now, unit.
    EXPECT_EQ(threshold, QStringList({"TPS per affondata", "2.2", "2.8", "V"}));
    EXPECT_EQ(EcuBytes(), before) << "cancelled";
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();

    answer = "WriteButton";
    dialogs.onExec = [&](QDialog& dialog) {
        Click(dialog, "WriteButton");
        dialogs.onExec = [&](QDialog& confirm) { Click(confirm, answer); };
    };
    FileMenu(Qt::Key_C);
    const std::vector<int> after = EcuBytes();
    // The top three bits of byte 164 hold the new type.
    EXPECT_EQ(byteAt(after, 164) & 0xE0, 0x20) << "the sensor's type written";
    // The threshold's byte is not written; it is read anew under the new type.
    EXPECT_EQ(byteAt(after, 166), byteAt(before, 166)) << "the threshold's byte left as it was";
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, TMessageIcon::Warning);
    // After the write, the threshold still differs and is told.
    EXPECT_TRUE(dialogs.messages[0].text.endsWith("\nTPS per affondata: 2.8 V (Centralina: 2.2 V)"))
        << dialogs.messages[0].text.toStdString();
}

// A recent file chosen with the ECU connected shows what it writes first,
// as a restore point does; Cancel writes nothing.
TEST_F(OfflineWorkTest, RecentFileWithTheEcuConnectedShowsWhatItWritesFirst)
{
    Start();
    Press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(Table().LinkUp());
    SetRows(JobValues);
    jobBytes = EcuBytes();
    Save(job);
    SetRows(EcuValues);
    ecuBytes = EcuBytes();

    std::vector<std::string> listed;
    std::vector<int> bytesWhileAsked;
    // Taken by reference, so changing it before the second choice changes the click.
    QDialogButtonBox::StandardButton answer = QDialogButtonBox::Cancel;
    dialogs.onExec = [&](QDialog& dialog) {
        // This dialog's tree is "Changes".
        listed = RowNames(dialog, "Changes");
        bytesWhileAsked = EcuBytes();
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        // Clicks this round's standard button in the dialog's button box.
        QTest::mouseClick(buttons->button(answer), Qt::LeftButton);
    };
    const auto chooseFirstRecentFile = [&] {
        FileMenu(Qt::Key_F);
        // An ASSERT here ends only the lambda.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == &Main().RecentFiles(); }));
        QTest::keyClick(&Main().RecentFiles(), Qt::Key_1);
    };
    chooseFirstRecentFile();
    // The preview dialog opens before any write.
    ASSERT_EQ(dialogs.executed, std::vector<QString>{"LoadPreviewDialog"});
    EXPECT_EQ(bytesWhileAsked, ecuBytes);
    for (const auto& [name, value] : JobValues)
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
    EXPECT_EQ(EcuBytes(), ecuBytes) << "cancelled";

    answer = QDialogButtonBox::Ok;
    chooseFirstRecentFile();
    EXPECT_EQ(dialogs.executed.size(), 2u);
    // Ok writes the job's bytes.
    EXPECT_EQ(EcuBytes(), jobBytes);
}

// What the compare dialog shows in each language: a parameter's caption, a
// bit set's options, the headings and the write button.
struct TLanguageTexts {
    // Instance name and screenshot suffix.
    const char* name;
    // Index of the language button.
    int language;
    // Expected texts, each compared exactly, in this language.
    QString cutOffCaption;
    QString flagsCaption;
    QString flagsValue;
    QString parameterHeading;
    QString memoryHeading;
    QString writeButton;
};

class CompareLanguageTest : public OfflineWorkTest, public testing::WithParamInterface<TLanguageTexts> {};

TEST_P(CompareLanguageTest, NamesParametersByTheirCaptions)
{
    Start();
    // Cut-off and the option flags are saved with the file's values, then set to other values in
    // memory.
    SetRows({{"GiriCutOff", 2000}, {"FLAG_GONFIGURAZIONE", 36}});
    const fs::path changed = dir / "changed.omx";
    Save(changed);
    SetRows({{"GiriCutOff", 1500}, {"FLAG_GONFIGURAZIONE", 32}});
    // The language is chosen after the values are set.
    QTest::mouseClick(Main().LanguageButtons()[static_cast<std::size_t>(GetParam().language)], Qt::LeftButton);

    QStringList cutOff;
    QStringList flags;
    QStringList headings;
    QString write;
    dialogs.onExec = [&](QDialog& dialog) {
        cutOff = RowOf(dialog, "GiriCutOff");
        flags = RowOf(dialog, "FLAG_GONFIGURAZIONE");
        QTreeWidgetItem* header = dialog.findChild<QTreeWidget*>("Differences")->headerItem();
        headings = QStringList({header->text(0), header->text(2)});
        write = dialog.findChild<QPushButton*>("WriteButton")->text();
        SaveScreenshot(dialog, std::string("compare-") + GetParam().name);
        Click(dialog, "CloseButton");
    };
    dialogs.openAnswer = Name(changed);
    // By the mouse: the menus' keys are the language's own.
    QApplication::setActiveWindow(&Main());
    // The mouse is used because the File menu's keys differ by language.
    auto* fileMenu = Main().findChild<QMenu*>("MenuFile");
    ASSERT_NE(fileMenu, nullptr);
    QMenuBar* bar = Main().menuBar();
    // Clicks the centre of the File title in the menu bar.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(fileMenu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == fileMenu; }));
    auto* compare = Main().findChild<QAction*>("ActionCompare");
    ASSERT_NE(compare, nullptr);
    // Clicks the centre of the compare entry.
    QTest::mouseClick(fileMenu, Qt::LeftButton, {}, fileMenu->actionGeometry(compare).center());
    ASSERT_EQ(dialogs.executed, std::vector<QString>{"CompareDialog"});
    // Cells: caption, file value, memory value, unit.
    EXPECT_EQ(cutOff, QStringList({GetParam().cutOffCaption, "2000", "1500", "RPM"}));
    ASSERT_EQ(flags.size(), 4);
    EXPECT_EQ(flags[0], GetParam().flagsCaption);
    // The flag value is named by its option, with its number.
    EXPECT_EQ(flags[1], GetParam().flagsValue);
    EXPECT_EQ(headings, QStringList({GetParam().parameterHeading, GetParam().memoryHeading}));
    EXPECT_EQ(write, GetParam().writeButton);
}

// The indexes follow the order of the buttons.
INSTANTIATE_TEST_SUITE_P(
    Languages, CompareLanguageTest,
    testing::Values(
        TLanguageTexts{"Italian", 0, "Giri per CutOff", "Configurazioni Opzionali 1", "CutOff (36)", "Parametro",
                       "In memoria", "Prendi in memoria i valori spuntati"},
        TLanguageTexts{"English", 1, "Cut-Off RPM", "Optional Settings 1", "Cut-Off (36)", "Parameter", "In memory",
                       "Take the ticked values into memory"},
        TLanguageTexts{"German", 2, "Drehzahl Schubabschaltung", "Zusatzeinstellungen 1", "Schubabschaltung (36)",
                       "Parameter", "Im Speicher", "Markierte Werte in den Speicher übernehmen"},
        TLanguageTexts{"French", 3, "Régime de cut-off", "Réglages optionnels 1", "Cut-off (36)", "Paramètre",
                       "En mémoire", "Prendre les valeurs cochées en mémoire"},
        TLanguageTexts{"Spanish", 4, "RPM de cut-off", "Ajustes opcionales 1", "Cut-off (36)", "Parámetro",
                       "En memoria", "Tomar en memoria los valores marcados"}),
    [](const testing::TestParamInfo<TLanguageTexts>& texts) { return std::string(texts.param.name); });

} // namespace
