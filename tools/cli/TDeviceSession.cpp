/*
 * Owns the parameter table for one command. Open builds the table, hooks every device parameter's
 * error callback and applies the language. Connect then reads the ECU, and RequireEveryRead and
 * ReadFailure report what those callbacks recorded in failedReads_ and writeFailed_. Open must
 * succeed before Connect, Module, Parameters or Parameter, since all of them dereference the
 * table.
 */
#include "tools/cli/TDeviceSession.h"

#include "device/TSerialDataModule.h"
#include "i18n/TTranslator.h"
#include "link/TQorConnection.h"
#include "params/TQorNumber.h"
#include "platform/UserInterface.h"

#include <iostream>

namespace Cli {
namespace {

// Interface texts of the connection failure.
constexpr int TextProgramTitle = 1;
constexpr int TextConnectFailed = 16;
constexpr int TextConnectAdvice = 17;

} // namespace

int TDeviceSession::Open()
{
    std::string error;
    // With no --link option, an empty name is passed to Create.
    module_ = TSerialDataModule::Create(options_.linkName.value_or(""), error);
    if (!module_)
        return Fail("cannot build the parameter table: " + error);
    module_->LoadStoredLanguage();
    // The configuration program keeps failed reads of single parameters
    // quiet; a script must not take a value the ECU never gave for real.
    for (TQorNumber* number : Parameters())
        number->OnError = [this, number](TComponent*, int errorCode, bool writing) {
            if (writing)
                writeFailed_ = true;
            else
                failedReads_.try_emplace(number, errorCode);
        };
    if (options_.language) {
        TTranslator& translator = module_->Translator();
        // This is checked only here because the number of languages comes from the table's
        // translator. main accepts 0–255, so with five languages --lang 7 is refused here as "0 to
        // 4".
        if (*options_.language >= translator.LanguageCount())
            return UsageError("--lang takes a language from 0 to " + std::to_string(translator.LanguageCount() - 1));
        translator.SetLanguage(*options_.language);
    }
    return ExitOk;
}

int TDeviceSession::Connect()
{
    // Passes a flag value of 0, where the restore-points listing passes WithoutRestorePoint.
    if (module_->ConnectEcu(TSerialDataModule::UsbPort, 0))
        return ExitOk;
    TSerialDataModule& m = *module_;
    // The failure is shown through the installed user interface, and its reason is then returned
    // as a failure status.
    UserInterface().ShowMessage(m.Text(TextConnectFailed) + "\n" + m.Text(TextConnectAdvice) + "\n(ERR.CODE: C01)",
                                m.Text(TextProgramTitle), TMessageIcon::Error);
    return Fail(m.ConnectFailure());
}

int TDeviceSession::OpenAndConnect()
{
    const int status = Open();
    return status == ExitOk ? Connect() : status;
}

int TDeviceSession::RequireEveryRead() const
{
    // A session with no failed read returns without walking the table.
    if (failedReads_.empty())
        return ExitOk;
    std::string names;
    // Failed rows are listed in table order, each on its own indented line with its link error.
    for (TQorNumber* number : Parameters())
        if (ReadFailed(*number))
            names += "\n  " + ReadFailure(*number);
    return Fail("cannot read from the ECU:" + names);
}

std::string TDeviceSession::ReadFailure(const TQorNumber& row) const
{
    const auto found = failedReads_.find(&row);
    return row.Name() + (found == failedReads_.end() ? "" : " (link error " + std::to_string(found->second) + ")");
}

std::vector<TQorNumber*> TDeviceSession::Parameters() const
{
    std::vector<TQorNumber*> numbers;
    // Only components that are TQorNumber are kept; components of any other type are skipped.
    for (int i = 0; i < module_->ComponentCount(); ++i)
        if (auto* number = dynamic_cast<TQorNumber*>(module_->Components(i)))
            numbers.push_back(number);
    return numbers;
}

TQorNumber* TDeviceSession::Parameter(std::string_view name, int& status) const
{
    if (TQorNumber* number = module_->Number(name))
        return number;
    // A name that is not a parameter is also looked up as a live value, so the usage message can
    // point to the 'live' command instead of saying the name is unknown.
    status = module_->LiveValue(name) ? UsageError(std::string(name) + " is a live value; watch it with 'live'")
                                      : UsageError("no device parameter is called " + std::string(name));
    return nullptr;
}

} // namespace Cli
