#include "device/TConfigurationFile.h"

#include "device/TProgressDisplay.h"
#include "device/TSerialDataModule.h"
#include "params/TQorSerialData.h"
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
    // The file the user has stays until a complete new one takes its place.
    if (!TAtomicFileWriter::CanReplace(fileName)) {
        ShowError(table_.Text(TextCannotReplace));
        return false;
    }
    TProgressDisplay progress(table_.Text(TextSavingCaption), table_.Text(TextSavingLabel));
    TTemporaryFile plain;
    const bool haveTemporary = plain.Create(TemporaryPrefix);
    TTextBlock block;
    TMemIniData ini(block);

    bool allWritten = true;
    std::string failed;
    const int count = table_.ComponentCount();
    for (int i = 0; i < count; ++i) {
        TProgressDisplay::Report(i, count);
        auto* parameter = dynamic_cast<TQorSerialData*>(table_.Components(i));
        if (!parameter || parameter->Kind() == sdPacketData)
            continue;
        if (!parameter->WriteToFile(&ini)) {
            failed += parameter->Name() + "\n";
            allWritten = false;
        }
    }
    const bool fileWritten = haveTemporary && ini.SaveToFile(plain.Path()) && WriteEncryptedFile(plain.Path(), fileName);
    if (!fileWritten)
        ShowError(table_.Text(TextFileFailed));

    progress.Close();
    if (!allWritten)
        ShowError("It was impossible to save the following data::\n" + failed);
    return allWritten && fileWritten;
}

bool TConfigurationFile::Load(const std::filesystem::path& fileName)
{
    TTextBlock block;
    if (!ReadEncryptedFile(fileName, block)) {
        ShowError(table_.Text(TextFileFailed));
        return false;
    }
    table_.ResetAllDefaults();
    TProgressDisplay progress(table_.Text(TextLoadingCaption), table_.Text(TextLoadingLabel));
    TMemIniData ini(block);

    bool allRead = true;
    const int count = table_.ComponentCount();
    for (int group = 0; group < DataGroups; ++group) {
        for (int i = 0; i < count; ++i) {
            TProgressDisplay::Report(i, count);
            auto* parameter = dynamic_cast<TQorSerialData*>(table_.Components(i));
            if (!parameter || parameter->ReadOnly() || parameter->DataGroup() != group)
                continue;
            // A file value outside the limits (over-speed protection off) is kept as it is.
            const bool limitsOff = parameter->DisableLimits();
            parameter->SetDisableLimits(true);
            const bool read = parameter->ReadFromFile(&ini);
            parameter->SetDisableLimits(limitsOff);
            if (!read) {
                ShowError("It's impossible to read " + parameter->Name());
                allRead = false;
                break;
            }
        }
    }
    return allRead;
}
