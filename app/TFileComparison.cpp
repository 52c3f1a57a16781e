/*
 * Compares a configuration file, or prepared values, with the ECU or with the values in memory,
 * and lets the user choose what to write. CompareWithFile checks and decrypts the file, first
 * reads the ECU when the link is up, and offers the differences for ticking. AskAfterConnect shows
 * prepared values that differ from the ECU after a connect and writes them only on request. Both
 * note the refresher's enabled state before SuspendRefresher and set it back on each path that
 * gets past that call.
 */
#include "app/TFileComparison.h"

#include "app/TDialogs.h"
#include "device/TConfigurationFile.h"
#include "device/TSerialDataModule.h"
#include "link/TDataRefresher.h"
#include "platform/UserInterface.h"
#include "storage/EncryptedFile.h"

#include <QFile>

#include <vector>

namespace {

constexpr int TextErrorTitle = 96;

QString FileTitle(const std::filesystem::path& fileName)
{
    // Only the last path component is shown, decoded as Qt decodes local file names: a/b/c.cfg
    // shows as c.cfg.
    return QFile::decodeName(QByteArray::fromStdString(fileName.filename().string()));
}

} // namespace

void TFileComparison::CompareWithFile(QWidget* parent, const std::filesystem::path& fileName)
{
    const std::string title = table_.Text(TextErrorTitle);
    std::string why;
    // The file is checked before the refresher is touched, so a bad file leaves the refresher as
    // it was.
    if (!CheckConfigurationFile(table_, fileName, why)) {
        UserInterface().ShowMessage("The file cannot be compared: " + why, title, TMessageIcon::Error);
        return;
    }
    TDataRefresher& refresher = table_.DataRefresher();
    const bool wasEnabled = refresher.Enabled();
    // When the refresher cannot be suspended, nothing is compared and no message is shown here.
    if (!table_.SuspendRefresher())
        return;
    // Read once, so the read, the column heading and every text agree even if the link drops
    // later.
    const bool linkUp = table_.LinkUp();
    // The values compared are the ECU's own, read now.
    if (linkUp && !table_.ReadAllFromEcu()) {
        UserInterface().ShowMessage("The link to the ECU was lost: nothing was compared.", title,
                                    TMessageIcon::Error);
        refresher.SetEnabled(wasEnabled);
        return;
    }
    TTextBlock fileText;
    std::vector<TConfigurationChange> changes;
    if (!ReadEncryptedFile(fileName, fileText, &why)) {
        UserInterface().ShowMessage("The file cannot be compared: " + why, title, TMessageIcon::Error);
        refresher.SetEnabled(wasEnabled);
        return;
    }
    ConfigurationTextChanges(table_, fileText.Text(), changes);
    const QString file = FileTitle(fileName);
    const QString other = linkUp ? QStringLiteral("ECU") : QStringLiteral("In memory");
    // No differences means the two agree. That is reported as information, and no dialog opens.
    if (changes.empty()) {
        UserInterface().ShowMessage((linkUp ? QStringLiteral("The ECU holds the values of %1.")
                                            : QStringLiteral("The values in memory are those of %1."))
                                        .arg(file)
                                        .toStdString(),
                                    "Compare with file", TMessageIcon::Information);
        refresher.SetEnabled(wasEnabled);
        return;
    }
    const QString heading =
        (linkUp ? QStringLiteral("%1 differs from the ECU in these values. Tick the ones to write to the ECU.")
                : QStringLiteral("%1 differs from the values in memory (no ECU connected). Tick the ones to take "
                                 "into memory."))
            .arg(file);
    TDifferencesDialog dialog(parent, TDifferencesDialog::TPurpose::Compare, heading, file, other,
                              linkUp ? QStringLiteral("Write the ticked values to the ECU")
                                     : QStringLiteral("Take the ticked values into memory"),
                              changes);
    dialogs_.Exec(dialog);
    // Read while the dialog still exists. Close leaves the result Rejected, so nothing is loaded.
    // The decrypted text read above is reused, so the file is not read again.
    const std::set<std::string> chosen = dialog.ChosenRows();
    // The answer is the button pressed.
    if (dialog.result() == TDifferencesDialog::WriteFile && !chosen.empty())
        TConfigurationFile(table_).LoadRows(fileText.Text(), chosen, fileName.string());
    refresher.SetEnabled(wasEnabled);
}

TDifferencesDialog::TAnswer TFileComparison::AskAfterConnect(QWidget* parent, const std::string& prepared,
                                                             const std::filesystem::path& fileName, bool edited)
{
    std::vector<TConfigurationChange> changes;
    ConfigurationTextChanges(table_, prepared, changes);
    // With nothing different there is nothing to ask: KeepEcu leaves the ECU's values without
    // writing.
    if (changes.empty())
        return TDifferencesDialog::KeepEcu;
    const QString file = FileTitle(fileName);
    QString source;
    // An empty file name marks values prepared without a file. An edited file is named with "as
    // edited" after it.
    if (fileName.empty())
        source = QStringLiteral("the values prepared with no ECU connected");
    else
        source = edited ? QStringLiteral("%1 as edited").arg(file) : file;
    const QString heading =
        QStringLiteral("The ECU holds other values than %1. Write these values to the ECU, or keep the ECU's? "
                       "Nothing is written until you choose; Cancel disconnects and keeps %1 here.")
            .arg(source);
    TDifferencesDialog dialog(parent, TDifferencesDialog::TPurpose::Connect, heading,
                              fileName.empty() ? QStringLiteral("Prepared") : file, QStringLiteral("ECU"),
                              QStringLiteral("Write these values to the ECU"), changes);
    dialogs_.Exec(dialog);
    // The answer is the button pressed; closing the dialog answers Cancel.
    const auto answer = static_cast<TDifferencesDialog::TAnswer>(dialog.result());
    if (answer != TDifferencesDialog::WriteFile)
        return answer;
    TDataRefresher& refresher = table_.DataRefresher();
    const bool wasEnabled = refresher.Enabled();
    // If the refresher cannot be suspended, the write is abandoned and answered as Cancel, the
    // same as a failed write.
    if (!table_.SuspendRefresher())
        return TDifferencesDialog::Cancelled;
    const bool written =
        TConfigurationFile(table_).LoadText(prepared, fileName.empty() ? "the prepared values" : fileName.string());
    refresher.SetEnabled(wasEnabled);
    // A write that failed has been reported; the prepared values go back into
    // memory as a Cancel puts them, so no edit made without the ECU is lost.
    return written ? answer : TDifferencesDialog::Cancelled;
}
