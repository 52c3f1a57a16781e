/*
 * Compares a configuration file's values with the ECU's, or with the values in memory while the
 * link is down, in three flows: the menu comparison, the preview before a load, and the question
 * after a connect. The menu comparison writes the ticked rows and reports what still differs.
 * Differences come from ConfigurationTextChanges applied to the file's text. Each flow that reads
 * or writes the ECU first notes whether the refresher ran, then suspends it, and afterwards sets
 * it back to that state; a failed suspend ends the flow.
 */
#include "app/compare/TFileComparison.h"

#include "app/compare/ChangeTexts.h"
#include "app/TDialogs.h"
#include "app/compare/TLoadPreviewDialog.h"
#include "device/TConfigurationFile.h"
#include "device/TSerialDataModule.h"
#include "link/TDataRefresher.h"
#include "platform/UserInterface.h"

#include <QFile>

#include <vector>

namespace {

constexpr int TextFileFailed = 97;
constexpr int TextErrorTitle = 96;
constexpr int TextCompareTitle = 201;
constexpr int TextEcu = 205;
constexpr int TextInMemory = 206;
constexpr int TextWriteTicked = 210;
constexpr int TextTakeTicked = 211;
constexpr int TextWriteThese = 212;
constexpr int TextDiffersFromEcu = 213;
constexpr int TextDiffersFromMemory = 214;
constexpr int TextEcuHoldsFile = 215;
constexpr int TextMemoryHoldsFile = 216;
constexpr int TextConnectQuestion = 217;
constexpr int TextPreparedValues = 218;
constexpr int TextAsEdited = 219;
constexpr int TextPrepared = 220;
constexpr int TextCannotCompare = 221;
constexpr int TextLinkLost = 222;
constexpr int TextWriteChanges = 223;
constexpr int TextAfterWrite = 224;
constexpr int TextEcuStillDiffers = 226;
constexpr int TextWrite = 233;
constexpr int TextLoadWrites = 239;
constexpr int TextEcuHoldsValues = 240;
constexpr int TextLoadTitle = 241;
constexpr int TextMemoryChanges = 242;
constexpr int TextMemoryStillDiffers = 244;

// Only the file's own name, decoded from the local encoding, heads columns and messages.
QString FileTitle(const std::filesystem::path& fileName)
{
    return QFile::decodeName(QByteArray::fromStdString(fileName.filename().string()));
}

} // namespace

QString TFileComparison::Text(int n) const
{
    return ChangeTexts::Text(table_, n);
}

QString TFileComparison::Text(int n, const QString& argument) const
{
    return ChangeTexts::Text(table_, n, argument);
}

// Returns true with the link down, since memory is then compared without any read. It returns
// false only after a failed read with the link up, once the error is shown.
bool TFileComparison::ReadEcu(const std::string& title)
{
    // The values compared are the ECU's own, read now.
    if (!table_.LinkUp() || table_.ReadAllFromEcu())
        return true;
    UserInterface().ShowMessage(Text(TextLinkLost).toStdString(), title, TMessageIcon::Error);
    return false;
}

void TFileComparison::CompareWithFile(QWidget* parent, const std::filesystem::path& fileName)
{
    const std::string title = table_.Text(TextErrorTitle);
    std::string why;
    std::string plain;
    // The file is read and checked before the refresher is touched, so a bad file leaves the
    // refresher as it was.
    if (!ReadConfigurationText(table_, fileName, plain, why)) {
        UserInterface().ShowMessage(Text(TextCannotCompare).toStdString() + " " + why, title, TMessageIcon::Error);
        return;
    }
    TDataRefresher& refresher = table_.DataRefresher();
    const bool wasEnabled = refresher.Enabled();
    if (!table_.SuspendRefresher())
        return;
    if (ReadEcu(title))
        CompareText(parent, plain, fileName);
    // The refresher is restored whether the read failed or the comparison ran; the comparison's
    // dialogs are shown while the refresher stays suspended.
    refresher.SetEnabled(wasEnabled);
}

void TFileComparison::CompareText(QWidget* parent, const std::string& plain, const std::filesystem::path& fileName)
{
    const bool linkUp = table_.LinkUp();
    const QString file = FileTitle(fileName);
    // linkUp is taken once here and picks the ECU or memory wording for every text below.
    const QString other = Text(linkUp ? TextEcu : TextInMemory);
    std::vector<TConfigurationChange> changes;
    ConfigurationTextChanges(table_, plain, changes);
    if (changes.empty()) {
        UserInterface().ShowMessage(Text(linkUp ? TextEcuHoldsFile : TextMemoryHoldsFile, file).toStdString(),
                                    table_.Text(TextCompareTitle), TMessageIcon::Information);
        return;
    }
    TDifferencesDialog dialog(parent, table_, TDifferencesDialog::TPurpose::Compare,
                              Text(linkUp ? TextDiffersFromEcu : TextDiffersFromMemory, file), file, other,
                              Text(linkUp ? TextWriteTicked : TextTakeTicked), changes);
    dialogs_.Exec(dialog);
    // The flow ends here unless the write button was pressed with at least one row ticked; closing
    // the window counts as Close.
    const std::set<std::string> chosen = dialog.ChosenRows();
    // The answer is the button pressed.
    if (dialog.result() != TDifferencesDialog::WriteFile || chosen.empty())
        return;

    // The rules change other values with the ticked ones: all are shown first.
    std::vector<TConfigurationChange> writes;
    // Passing the chosen names limits the changes to those the ticked rows bring, and they are
    // shown for confirmation before anything is written.
    ConfigurationTextChanges(table_, plain, writes, &chosen);
    TDifferencesDialog confirm(parent, table_, TDifferencesDialog::TPurpose::ConfirmWrite,
                               Text(linkUp ? TextWriteChanges : TextMemoryChanges), Text(TextAfterWrite), other,
                               Text(TextWrite), writes);
    dialogs_.Exec(confirm);
    if (confirm.result() != TDifferencesDialog::WriteFile)
        return;
    // Only the chosen rows of the file text are loaded. The ECU is then read again; a failed read
    // ends the flow with its error shown and no result told.
    TConfigurationFile(table_).LoadRows(plain, chosen, fileName.string());

    // What still differs from the file is told, compared with the ECU read again.
    if (!ReadEcu(table_.Text(TextErrorTitle)))
        return;
    std::vector<TConfigurationChange> left;
    ConfigurationTextChanges(table_, plain, left);
    if (left.empty())
        UserInterface().ShowMessage(Text(linkUp ? TextEcuHoldsFile : TextMemoryHoldsFile, file).toStdString(),
                                    table_.Text(TextCompareTitle), TMessageIcon::Information);
    else
        UserInterface().ShowMessage(
            (Text(linkUp ? TextEcuStillDiffers : TextMemoryStillDiffers, file) + ChangeTexts::Lines(table_, left, other))
                .toStdString(),
            table_.Text(TextCompareTitle), TMessageIcon::Warning);
}

// Returns true only when the preview is accepted, and writes nothing itself. The refresher is
// restored before the preview opens, unlike in CompareWithFile.
bool TFileComparison::ConfirmLoad(QWidget* parent, const std::filesystem::path& fileName)
{
    const std::string title = table_.Text(TextErrorTitle);
    std::string why;
    std::string plain;
    if (!ReadConfigurationText(table_, fileName, plain, why)) {
        UserInterface().ShowMessage(table_.Text(TextFileFailed) + "\n" + why, title, TMessageIcon::Error);
        return false;
    }
    TDataRefresher& refresher = table_.DataRefresher();
    const bool wasEnabled = refresher.Enabled();
    if (!table_.SuspendRefresher())
        return false;
    std::vector<TConfigurationChange> changes;
    const bool read = ReadEcu(title);
    if (read)
        ConfigurationTextChanges(table_, plain, changes);
    refresher.SetEnabled(wasEnabled);
    if (!read)
        return false;
    const QString file = FileTitle(fileName);
    // With no changes, the preview says the ECU already holds the file's values, and it still
    // opens and asks.
    TLoadPreviewDialog dialog(parent, table_, Text(TextLoadTitle),
                              Text(changes.empty() ? TextEcuHoldsValues : TextLoadWrites, file), file, changes);
    dialog.setObjectName(QStringLiteral("LoadPreviewDialog"));
    // The answer is the button pressed; closing the dialog answers Cancel.
    dialogs_.Exec(dialog);
    return dialog.result() == QDialog::Accepted;
}

TDifferencesDialog::TAnswer TFileComparison::AskAfterConnect(QWidget* parent, const std::string& prepared,
                                                             const std::filesystem::path& fileName, bool edited)
{
    std::vector<TConfigurationChange> changes;
    ConfigurationTextChanges(table_, prepared, changes);
    // With no difference there is nothing to ask, so the answer is KeepEcu without a dialog.
    if (changes.empty())
        return TDifferencesDialog::KeepEcu;
    const QString file = FileTitle(fileName);
    QString source;
    // Without a file name, the values are named as prepared; edited values are named as the
    // file's, edited.
    if (fileName.empty())
        source = Text(TextPreparedValues);
    else
        source = edited ? Text(TextAsEdited, file) : file;
    TDifferencesDialog dialog(parent, table_, TDifferencesDialog::TPurpose::Connect,
                              Text(TextConnectQuestion, source), fileName.empty() ? Text(TextPrepared) : file,
                              Text(TextEcu), Text(TextWriteThese), changes);
    dialogs_.Exec(dialog);
    // The answer is the button pressed; closing the dialog answers Cancel.
    const auto answer = static_cast<TDifferencesDialog::TAnswer>(dialog.result());
    if (answer != TDifferencesDialog::WriteFile)
        return answer;
    TDataRefresher& refresher = table_.DataRefresher();
    const bool wasEnabled = refresher.Enabled();
    // If the refresher cannot be suspended, the answer becomes Cancelled and nothing is written.
    if (!table_.SuspendRefresher())
        return TDifferencesDialog::Cancelled;
    // Without a file name, the prepared-values text names the source of the load.
    const bool written =
        TConfigurationFile(table_).LoadText(prepared,
                                            fileName.empty() ? table_.Text(TextPreparedValues) : fileName.string());
    refresher.SetEnabled(wasEnabled);
    // A write that failed has been reported; the prepared values go back into
    // memory as a Cancel puts them, so no edit made without the ECU is lost.
    return written ? answer : TDifferencesDialog::Cancelled;
}
