/*
 * Saves and loads the device table's parameters as INI text in an encrypted container. Saving
 * builds the text in memory with PlainText, writes it to a temporary file and enciphers it into
 * the target with WriteContainer. Loading deciphers and checks the container, then hands the text
 * to LoadBlock, which LoadText and LoadRows reach directly with plain text. When connected,
 * LoadBlock keeps a restore point, reads the entries group by group through ReadEntry and reports
 * what a partial load changed. A load cut short by a lost link marks the held values incomplete,
 * and Save refuses until a complete load clears that mark.
 */
#include "device/TConfigurationFile.h"

#include "device/ContentCheck.h"
#include "device/DeviceVocabulary.h"
#include "device/TProgressDisplay.h"
#include "device/TSerialDataModule.h"
#include "params/TQorNumber.h"
#include "platform/TAtomicFileWriter.h"
#include "platform/TTemporaryFile.h"
#include "platform/UserInterface.h"
#include "storage/EncryptedFile.h"
#include "storage/TMemIniData.h"

namespace {

// Interface texts of the file commands.
constexpr int TextLoadingLabel = 91;
constexpr int TextSavingLabel = 92;
constexpr int TextLoadingCaption = 93;
constexpr int TextSavingCaption = 94;
constexpr int TextCannotReplace = 95;
constexpr int TextErrorTitle = 96;
constexpr int TextFileFailed = 97;
constexpr int TextLinkLostNotSaved = 331;
constexpr int TextLinkLostNothingLoaded = 332;
constexpr int TextLinkLostPartLoaded = 333;
constexpr int TextCannotWrite = 334;
constexpr int TextCannotRead = 335;
constexpr int TextFileDamaged = 200;
constexpr int TextNothingLoaded = 302;
constexpr int TextUnknownNotSaved = 304;
constexpr int TextPartialLoad = 305;
constexpr int TextNone = 308;

// The plain INI text waits in the user's temporary folder under this prefix.
constexpr const char* TemporaryPrefix = "_74";

// The engine speeds convert by the ignition type, so they are read after it.
constexpr int DataGroups = 2;

} // namespace

void TConfigurationFile::ShowError(const std::string& text)
{
    UserInterface().ShowMessage(text, table_.Text(TextErrorTitle), TMessageIcon::Error);
}

bool TConfigurationFile::Save(const std::filesystem::path& fileName)
{
    // A table holding parameters it does not know is not saved at all; the message lists them with
    // the target name.
    if (!table_.UnknownParameters().empty()) {
        ShowError(table_.TextWith(TextUnknownNotSaved, {table_.UnknownParametersText(), fileName.string()}));
        return false;
    }
    // Set when a connected load lost its link midway, so memory holds a mix of file and ECU
    // values; only a complete full load clears it.
    if (table_.HeldValuesIncomplete()) {
        ShowError(table_.TextWith(TextLinkLostNotSaved, {fileName.string()}));
        return false;
    }
    // The file the user has stays until a complete new one takes its place.
    if (!TAtomicFileWriter::CanReplace(fileName)) {
        ShowError(table_.Text(TextCannotReplace));
        return false;
    }
    // The progress window covers building and enciphering; it is closed before the list of failed
    // keys is shown.
    TProgressDisplay progress(table_.Text(TextSavingCaption), table_.Text(TextSavingLabel));
    std::string failed;
    const std::string plain = PlainText(failed);
    // The container is written even when some keys failed, holding the keys that did write; the
    // result is still false then.
    const bool fileWritten = WriteContainer(WithContentCheck(plain), fileName);
    if (!fileWritten)
        ShowError(table_.Text(TextFileFailed));

    progress.Close();
    if (!failed.empty())
        ShowError("It was impossible to save the following data::\n" + failed);
    return failed.empty() && fileWritten;
}

std::string TConfigurationFile::PlainText(std::string& failed)
{
    // The INI data writes into `block`; UpdateFile is called before the block's text is taken.
    TTextBlock block;
    TMemIniData ini(block);
    failed.clear();
    const int count = table_.ComponentCount();
    for (int i = 0; i < count; ++i) {
        TProgressDisplay::Report(i, count);
        auto* parameter = dynamic_cast<TQorSerialData*>(table_.Components(i));
        // Components that are not serial parameters get no key, and neither does packet data.
        if (!parameter || parameter->Kind() == sdPacketData)
            continue;
        if (!parameter->WriteToFile(&ini))
            failed += parameter->Name() + "\n";
    }
    ini.UpdateFile();
    return std::string(block.Text());
}

bool TConfigurationFile::WriteContainer(std::string_view plain, const std::filesystem::path& fileName,
                                        std::string* why)
{
    TTemporaryFile plainFile;
    // The plain text is first written to a file of its own, which WriteEncryptedFile then reads
    // and enciphers into `fileName`.
    if (!plainFile.Create(TemporaryPrefix)) {
        if (why)
            *why = "cannot create a temporary file";
        return false;
    }
    TAtomicFileWriter writer(plainFile.Path());
    // Any of the three steps failing stops here, and the writer's own error becomes the reason.
    if (!writer.Open() || !writer.Write(plain) || !writer.Commit()) {
        if (why)
            *why = writer.Error();
        return false;
    }
    return WriteEncryptedFile(plainFile.Path(), fileName, why);
}

bool TConfigurationFile::Load(const std::filesystem::path& fileName)
{
    TTextBlock block;
    // A container that cannot be opened or deciphered leaves the table untouched.
    if (!ReadEncryptedFile(fileName, block)) {
        ShowError(table_.Text(TextFileFailed));
        return false;
    }
    // A text that fails the content check is refused before any parameter is set; `why` is not
    // shown, only the file's name.
    if (std::string why; !ContentCheckHolds(block.Text(), why)) {
        ShowError(table_.Text(TextFileDamaged) + "\n\"" + fileName.string() + "\"");
        return false;
    }
    return LoadBlock(std::move(block), nullptr, fileName.string());
}

bool TConfigurationFile::LoadText(std::string_view plain, const std::string& source)
{
    // Plain text takes no decipherment and no content check; it goes straight to the same load as
    // a file.
    return LoadBlock(TTextBlock::WithText(plain, false), nullptr, source);
}

bool TConfigurationFile::LoadRows(std::string_view plain, const std::set<std::string>& rows, const std::string& source)
{
    return LoadBlock(TTextBlock::WithText(plain, false), &rows, source);
}

bool TConfigurationFile::LoadBlock(TTextBlock block, const std::set<std::string>* rows, const std::string& source)
{
    // Clears the last load's record first; only ReportPartialLoad sets it again, so a refused or
    // complete load leaves it empty.
    table_.SetLastLoad({});
    if (table_.LinkLost()) {
        ShowError(table_.TextWith(TextLinkLostNothingLoaded, {source}));
        return false;
    }
    const bool linkUp = table_.LinkUp();
    // What the ECU holds stays within reach of the user before the file replaces it.
    if (linkUp && !table_.KeepRestorePointOfEcu(TRestoreReason::Load)) {
        // A restore point that failed with neither a lost link nor a failure text ends the load
        // with no message.
        if (table_.LinkLost())
            ShowError(table_.TextWith(TextLinkLostNothingLoaded, {source}));
        else if (!table_.RestorePointFailure().empty())
            ShowError(table_.TextWith(TextNothingLoaded, {source, table_.RestorePointFailure()}));
        return false;
    }
    // Connected, memory holds what the ECU gave just now: a key the file
    // lacks leaves the ECU's value, and the engine speeds keep their RPM
    // when the file's ignition type converts them anew.
    const std::vector<std::pair<TQorNumber*, double>> before = HeldValues();
    // Only a full load without a link starts from the defaults, so keys the file lacks end at
    // their defaults; a rows-only load keeps every other value.
    if (!rows && !linkUp)
        table_.ResetAllDefaults();
    TProgressDisplay progress(table_.Text(TextLoadingCaption), table_.Text(TextLoadingLabel));
    TMemIniData ini(block);

    bool allRead = true;
    std::string missing;
    const int count = table_.ComponentCount();
    // Two passes over all components: group 0 first, then group 1, whose values convert by what
    // group 0 set; progress runs from zero in each pass.
    for (int group = 0; group < DataGroups; ++group) {
        for (int i = 0; i < count; ++i) {
            TProgressDisplay::Report(i, count);
            auto* parameter = dynamic_cast<TQorSerialData*>(table_.Components(i));
            // Read-only parameters are never set from a file, and a rows load skips every name not
            // in `rows`.
            if (!parameter || parameter->ReadOnly() || parameter->DataGroup() != group
                || (rows && !rows->contains(parameter->Name())))
                continue;
            const TEntryRead entry = ReadEntry(*parameter, ini);
            // Checked after each entry so that a link that dropped during the write stops the load
            // at once; the mark set here blocks Save.
            if (linkUp && !table_.LinkUp()) {
                ShowError(table_.TextWith(TextLinkLostPartLoaded, {source}));
                table_.SetHeldValuesIncomplete(true);
                return false;
            }
            // A missing key does not fail the load: it is named in the warning and the value stays
            // as held.
            if (entry == TEntryRead::Missing) {
                missing += (missing.empty() ? "" : ", ") + parameter->Name();
                continue;
            }
            // Only a write or read refused by the ECU, or an entry that could not be used, counts
            // as a failure.
            if (entry != TEntryRead::Done) {
                ShowError(EntryFailure(entry, *parameter));
                allRead = false;
                break;
            }
        }
    }
    progress.Close();
    // Example: a file lacking two keys loads with the result true, yet the warning names those two
    // and what changed.
    if (!allRead || !missing.empty())
        ReportPartialLoad(source, before, missing, linkUp);
    // Only a full load that set every entry clears the incomplete mark; the values count as known
    // only when no key was missing.
    if (allRead && !rows) {
        table_.SetHeldValuesIncomplete(false);
        if (missing.empty())
            table_.SetValuesKnown();
    }
    return allRead;
}

std::vector<std::pair<TQorNumber*, double>> TConfigurationFile::HeldValues() const
{
    std::vector<std::pair<TQorNumber*, double>> values;
    // User units are kept, so an engine speed compares as RPM even after its raw value was
    // converted anew.
    for (int i = 0; i < table_.ComponentCount(); ++i)
        if (auto* number = dynamic_cast<TQorNumber*>(table_.Components(i)); number && !number->ReadOnly())
            values.emplace_back(number, number->ConvertValueToUser(number->Value()));
    return values;
}

void TConfigurationFile::ReportPartialLoad(const std::string& source,
                                           const std::vector<std::pair<TQorNumber*, double>>& before,
                                           const std::string& missing, bool intoEcu)
{
    std::string changed;
    // By the user's value: an engine speed the ignition type counts anew is the same speed.
    for (const auto& [number, value] : before)
        if (number->ConvertValueToUser(number->Value()) != value)
            changed += (changed.empty() ? "" : ", ") + number->Name();
    const std::string none = table_.Text(TextNone);
    // Records that a partial load happened and whether it went into the ECU.
    table_.SetLastLoad({true, intoEcu});
    UserInterface().ShowMessage(
        table_.TextWith(TextPartialLoad,
                        {source, changed.empty() ? none : changed, missing.empty() ? none : missing}),
        table_.Text(TextErrorTitle), TMessageIcon::Warning);
}

TConfigurationFile::TEntryRead TConfigurationFile::ReadEntry(TQorSerialData& parameter, TCustomIniFile& ini)
{
    // A file never erases the ECU: the erase command byte stays as the ECU
    // holds it, whatever the file says.
    if (parameter.Name() == EraseCommandRow) {
        parameter.Load();
        return TEntryRead::Done;
    }
    // Not in the file: the value stays as it is held, as for a value the
    // file marks as having none.
    if (parameter.Kind() == sdNumber && !parameter.FileKeyName().empty()
        && !ini.ValueExists(parameter.FileSection(), parameter.FileKeyName()))
        return TEntryRead::Missing;
    // Told apart by the events of the link: a write or a read that failed.
    TEntryRead failure = TEntryRead::EntryUnusable;
    TErrorEvent previous = parameter.OnError;
    // The handler is swapped in for this one read: it notes whether the write or the read failed
    // and the link's code, and still calls the handler that was set before.
    parameter.OnError = [&](TComponent* sender, int code, bool writing) {
        failure = writing ? TEntryRead::WriteFailed : TEntryRead::EcuReadFailed;
        entryErrorCode_ = code;
        if (previous)
            previous(sender, code, writing);
    };
    // A file value outside the limits (over-speed protection off) is kept as it is.
    const bool limitsOff = parameter.DisableLimits();
    // Limits are off only for this read and then return to their prior state, on or off.
    parameter.SetDisableLimits(true);
    const bool read = parameter.ReadFromFile(&ini);
    parameter.SetDisableLimits(limitsOff);
    // The previous handler comes back before returning, whatever the read gave.
    parameter.OnError = std::move(previous);
    return read ? TEntryRead::Done : failure;
}

std::string TConfigurationFile::EntryFailure(TEntryRead entry, const TQorSerialData& parameter) const
{
    // Connected, the code caught during the entry is shown; otherwise the link's own failure text.
    const std::string reason = table_.LinkUp() ? " (link error " + std::to_string(entryErrorCode_) + ")"
                                               : table_.LinkFailureText();
    switch (entry) {
    case TEntryRead::WriteFailed:
        return table_.TextWith(TextCannotWrite, {parameter.Name(), reason});
    case TEntryRead::EcuReadFailed:
        return table_.TextWith(TextCannotRead, {parameter.Name(), reason});
    case TEntryRead::Missing:
    case TEntryRead::EntryUnusable:
    case TEntryRead::Done: break;
    }
    // A missing or unusable entry, and Done, fall through to this plain text.
    return "It's impossible to read " + parameter.Name();
}
