/*
 * Owns the device table built from the stored form and runs the ECU session around it: connecting,
 * reading every row, erasing, and keeping restore points. The link, the refresher, the translator
 * and the rows are components found by name after LoadForm, and rules_ is bound into the form's
 * events before the load. ReadAllFromEcu records unknown_, and KeepRestorePoint refuses to write
 * while unknown_ is not empty, so a connect or erase first reads everything. Failures are kept in
 * connectFailure_, restorePointFailure_ and eraseResult_ for the caller to turn into text.
 */
#include "device/TSerialDataModule.h"

#include "device/BuiltInTexts.h"
#include "device/DeviceClasses.h"
#include "device/DeviceVocabulary.h"
#include "device/EcuConnect.h"
#include "device/SerialDataModuleForm.h"
#include "device/TConfigurationFile.h"
#include "device/TProgressDisplay.h"
#include "i18n/I18nClasses.h"
#include "i18n/TTranslator.h"
#include "link/EcuLink.h"
#include "link/LinkClasses.h"
#include "link/TDataRefresher.h"
#include "link/TQorConnection.h"
#include "params/ParamClasses.h"
#include "params/TQorNumber.h"
#include "params/TQorPacketData.h"
#include "platform/Clock.h"
#include "platform/DynamicLibrary.h"
#include "platform/FormStreaming.h"
#include "platform/MainThreadQueue.h"
#include "platform/TextForm.h"
#include "platform/UserInterface.h"
#include "storage/TQorRegistryData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int TextConnectingCaption = 18;
constexpr int TextConnectingLabel = 19;
constexpr int TextErrorTitle = 96;
constexpr int TextUnknownAfterConnect = 300;
constexpr int TextRestorePointNotKept = 301;
constexpr int TextNothingErased = 303;
constexpr int TextEraseNotReadBack = 306;
constexpr int TextConnectWithoutRestorePoint = 314;
constexpr int TextEraseFailed = 98;

constexpr std::uint32_t RefresherStopWait = 2000;
// The ECU restores its factory content before it answers again.
constexpr std::uint32_t EraseSettleWait = 1000;

const TClassRegistry& TableClasses()
{
    // Built once, on first use, and shared by every table.
    static const TClassRegistry classes = [] {
        TClassRegistry c;
        RegisterLinkClasses(c);
        RegisterParamClasses(c);
        RegisterI18nClasses(c);
        RegisterDeviceClasses(c);
        return c;
    }();
    return classes;
}

// Names the link library in the form, before any row can load it.
bool SetLinkLibrary(TFormObject& form, const std::string& name)
{
    // Only the first child named QorConnection is changed; its DllName is replaced, or added when
    // absent.
    for (TFormObject& child : form.children) {
        if (!SameFormName(child.name, "QorConnection"))
            continue;
        const auto property = std::find_if(child.properties.begin(), child.properties.end(),
                                           [](const TFormProperty& p) { return SameFormName(p.name, "DllName"); });
        if (property != child.properties.end())
            property->value = TFormValue::String(name);
        else
            child.properties.push_back({"DllName", TFormValue::String(name)});
        return true;
    }
    return false;
}

template <class T>
T* Find(const TComponent& owner, std::string_view name)
{
    // Null both when no component has the name and when it has another type.
    return dynamic_cast<T*>(owner.FindComponent(name));
}

} // namespace

TSerialDataModule::TSerialDataModule() : TComponent(nullptr), rules_(*this) {}

std::unique_ptr<TSerialDataModule> TSerialDataModule::Create(const std::string& linkLibrary, std::string& error)
{
    std::unique_ptr<TSerialDataModule> table(new TSerialDataModule);
    if (!table->LoadTable(linkLibrary, error))
        return nullptr;
    return table;
}

bool TSerialDataModule::LoadTable(const std::string& linkLibrary, std::string& error)
{
    TFormObject form;
    // The library is named in the parsed form before LoadForm creates any row that could load it.
    if (!ParseTextForm(SerialDataModuleForm(), form, error))
        return false;
    if (!linkLibrary.empty() && !SetLinkLibrary(form, linkLibrary)) {
        error = "the table has no link component";
        return false;
    }
    TMethodTable methods;
    // The rules are bound before LoadForm, so the event names in the form can be resolved to
    // handlers.
    rules_.Bind(methods);
    if (!LoadForm(form, *this, TableClasses(), &methods, error))
        return false;
    connection_ = Find<TQorConnection>(*this, "QorConnection");
    refresher_ = Find<TDataRefresher>(*this, "DataRefresher");
    translator_ = Find<TTranslator>(*this, "Translator");
    if (!connection_ || !refresher_ || !translator_) {
        error = "the table lacks its link, refresher or translator";
        return false;
    }
    // Messages stay readable without the language library.
    translator_->OnMissingString = [](TComponent*, int n, WideString& text) { text = Utf8ToWide(BuiltInText(n)); };
    return true;
}

TSerialDataModule::~TSerialDataModule()
{
    // The link is closed before its library is unloaded.
    if (connection_ && connection_->DllLoaded()) {
        EcuLink::Disconnect(connection_->Link());
        connection_->UnloadDll();
    }
    // The rows go with the base, after the rules their events call.
    for (int i = 0; i < ComponentCount(); ++i) {
        if (auto* parameter = dynamic_cast<TQorSerialData*>(Components(i))) {
            parameter->OnGetData = nullptr;
            parameter->OnSetData = nullptr;
        }
    }
}

TQorSerialData* TSerialDataModule::Row(std::string_view name) const
{
    return Find<TQorSerialData>(*this, name);
}

TQorNumber* TSerialDataModule::Number(std::string_view name) const
{
    return Find<TQorNumber>(*this, name);
}

TQorPacketData* TSerialDataModule::LiveValue(std::string_view name) const
{
    return Find<TQorPacketData>(*this, name);
}

bool TSerialDataModule::LoadStoredLanguage()
{
    translator_->SetDllName(ProgramDirectory() + "/Dizionario\\Languages.dll");
    const bool loaded = translator_->LoadLanguages();
    TQorRegistryData settings(nullptr);
    settings.SetKeyName("software\\qor srl\\VQP418");
    settings.SetIntegerDataList({"Language=0"});
    settings.LoadData();
    // The language is set from the stored Language value, even when LoadLanguages failed.
    translator_->SetLanguage(settings.GetIntData("Language"));
    // Only read here: nothing is written back when the settings go.
    settings.SetKeyName("");
    return loaded;
}

std::string TSerialDataModule::Text(int n) const
{
    return WideToUtf8(translator_->GetText(n));
}

std::vector<std::string> TSerialDataModule::Items(std::string_view row) const
{
    std::vector<std::string> items;
    if (const auto list = ItemListOf(row))
        for (int i = 0; i < list->count; ++i)
            items.push_back(Text(list->firstText + i));
    return items;
}

std::string TSerialDataModule::RefusalOf(const TQorNumber& row, double value) const
{
    // An empty result means the value is accepted; command rows are always refused.
    if (IsCommandRow(row.Name()))
        return row.Name() + " is a command to the ECU, not a setting";
    const std::vector<std::string> items = Items(row.Name());
    if (!items.empty()) {
        // For a row with three items, 0, 1 and 2 pass, while 2.5 and 3 are refused with the list
        // of items.
        if (value >= 0 && value < static_cast<double>(items.size()) && value == std::floor(value))
            return {};
        std::string refusal = row.Name() + " takes the number of one of its items:";
        for (std::size_t i = 0; i < items.size(); ++i)
            refusal += "\n  " + std::to_string(i) + "  " + items[i];
        return refusal;
    }
    // A bit set: the raw value itself, within the row's bits.
    if (row.Transformation() == ttNone && row.DisableLimits()) {
        const int mask = row.DataMask();
        // Worked with mask 0x0F: 5 passes, while 18 is refused because it is above 15.
        if (value >= 0 && value <= mask && value == std::floor(value) && (static_cast<int>(value) & ~mask) == 0)
            return {};
        char bits[8];
        std::snprintf(bits, sizeof bits, "0x%02X", static_cast<unsigned>(mask));
        return row.Name() + " takes a whole number made of the bits " + bits;
    }
    // Any other row is not refused here.
    return {};
}

void TSerialDataModule::ResetAllDefaults()
{
    // Two passes set every default again once all the other rows hold theirs; limits are lifted,
    // so a default outside the current bounds is still set.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < ComponentCount(); ++i) {
            auto* parameter = dynamic_cast<TQorSerialData*>(Components(i));
            if (!parameter)
                continue;
            parameter->SetDisableLimits(true);
            parameter->ResetDefault(false);
            parameter->SetDisableLimits(false);
        }
    }
}

void TSerialDataModule::ClearLiveValues()
{
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* parameter = dynamic_cast<TQorSerialData*>(Components(i));
        if (!parameter)
            continue;
        parameter->SetDisableLimits(true);
        if (auto* live = dynamic_cast<TQorPacketData*>(parameter)) {
            // Unconverted, so that raw 0 is what is stored and shown.
            const TransformationType transformation = live->Transformation();
            // The conversion is switched off only for the write and then restored.
            live->SetTransformationType(ttNone);
            live->InitData(0.0);
            live->SetTransformationType(transformation);
        }
        parameter->SetDisableLimits(false);
    }
}

void TSerialDataModule::NotifyAllData()
{
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* parameter = dynamic_cast<TQorSerialData*>(Components(i)))
            parameter->NotifyData(WM_DATACHANGED, 0, 0);
}

bool TSerialDataModule::SuspendRefresher()
{
    refresher_->SetEnabled(false);
    // Reading Enabled lets the main thread run the pass the worker waits for.
    if (MainThreadQueue().RunUntil([this] { return !refresher_->Enabled(); }, RefresherStopWait))
        return true;
    UserInterface().ShowMessage("Error: it's impossible to suspend the thread (33)", "Comunication Error",
                                TMessageIcon::Error);
    return false;
}

bool TSerialDataModule::ReadAllFromEcu()
{
    if (!SuspendRefresher())
        return false;
    std::vector<std::string> unknown;
    const int count = ComponentCount();
    for (int i = 0; i < count; ++i) {
        TProgressDisplay::Report(i, count);
        auto* parameter = dynamic_cast<TQorSerialData*>(Components(i));
        if (!parameter)
            continue;
        const bool read = parameter->Load();
        // Without the link a read keeps the value held and calls it current:
        // the rest would only look read.
        if (!LinkUp()) {
            heldValuesIncomplete_ = true;
            return false;
        }
        // Live packet values are not counted as unknown; ForgetValue makes ValueKnown false, which
        // TIPO_ACCENSIONESetData and the restore points check.
        if (!read && parameter->Kind() != sdPacketData) {
            unknown.push_back(parameter->Name());
            if (auto* number = dynamic_cast<TQorNumber*>(parameter))
                number->ForgetValue();
        }
    }
    // unknown_ is replaced only after a complete pass; a pass cut short by a lost link keeps the
    // previous list.
    unknown_ = std::move(unknown);
    heldValuesIncomplete_ = false;
    return true;
}

std::string TSerialDataModule::UnknownParametersText() const
{
    std::string text;
    for (const std::string& name : unknown_)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

void TSerialDataModule::SetValuesKnown()
{
    unknown_.clear();
}

bool TSerialDataModule::LinkUp() const
{
    // Needs both the library loaded and the link reporting connected.
    return connection_->DllLoaded() && EcuLink::IsConnected(connection_->Link()) != 0;
}

bool TSerialDataModule::LinkLost() const
{
    return connection_->LinkExpected() && !LinkUp();
}

std::string TSerialDataModule::LinkFailureText() const
{
    // The checks run from the library, to the link, to the link's own error text.
    if (!connection_->DllLoaded())
        return " (no link library)";
    if (!LinkUp())
        return " (the link to the ECU was lost)";
    return LinkErrorSuffix(*connection_);
}

bool TSerialDataModule::EraseEeprom()
{
    eraseResult_ = Erase();
    return eraseResult_ == TErase::Erased;
}

TSerialDataModule::TErase TSerialDataModule::Erase()
{
    // An empty restorePointFailure_ means the read failed before any point was tried, so the
    // result is NotRead; otherwise it is NoRestorePoint.
    if (!KeepRestorePointOfEcu(TRestoreReason::Erase))
        return restorePointFailure_.empty() ? TErase::NotRead : TErase::NoRestorePoint;
    TQorNumber* command = Number(EraseCommandRow);
    // Covers both a missing command row and a write the ECU refused.
    if (!command || !command->SetInt(EraseCommandValue))
        return TErase::CommandFailed;
    Sleep(EraseSettleWait);
    // The ECU took the command: what it holds now is only known once read.
    if (!ReadAllFromEcu() || !unknown_.empty())
        return TErase::ReadBackFailed;
    return TErase::Erased;
}

std::string TSerialDataModule::EraseFailureText() const
{
    switch (eraseResult_) {
    case TErase::NoRestorePoint: return TextWith(TextNothingErased, {restorePointFailure_});
    case TErase::ReadBackFailed:
        return TextWith(TextEraseNotReadBack,
                        {unknown_.empty() || !LinkUp() ? LinkFailureText() : " (" + UnknownParametersText() + ")"});
    case TErase::NotRead:
    case TErase::CommandFailed: return Text(TextEraseFailed) + LinkFailureText();
    case TErase::Erased: break;
    }
    return {};
}

void TSerialDataModule::ActivateLiveValues()
{
    for (int i = ComponentCount() - 1; i >= 0; --i)
        if (auto* live = dynamic_cast<TQorPacketData*>(Components(i)))
            live->SetActive(true);
}

bool TSerialDataModule::ConnectEcu(int port, int flags)
{
    connectFailure_.clear();
    portInUse_ = false;
    if (LinkUp())
        return true;
    if (!connection_->LoadDll()) {
        connectFailure_ = LibraryFailure(*connection_);
        return false;
    }
    bool accepted = false;
    {
        // The progress object lives only in this block, so its window closes before DisconnectEcu
        // or any message box.
        TProgressDisplay progress(Text(TextConnectingCaption), Text(TextConnectingLabel));
        accepted = OpenEcuLink(*connection_, port, (flags & LinkMode1) != 0, identification_, connectFailure_);
        // The port is checked only after a refused connect.
        portInUse_ = !accepted && ::PortInUse(*connection_);
        if (accepted && !ReadAllFromEcu()) {
            accepted = false;
            connectFailure_ = LinkUp() ? "the refresher did not stop, so the configuration was not read"
                                       : "the link to the ECU was lost while reading the configuration";
        }
        if (accepted)
            ActivateLiveValues();
    }
    if (!accepted) {
        DisconnectEcu(false);
        return false;
    }
    connection_->SetLinkExpected(true);
    // Before anything can change what was read.
    if ((flags & WithoutRestorePoint) == 0 && !KeepRestorePoint(TRestoreReason::Connect)) {
        const std::string text =
            unknown_.empty() ? TextWith(TextConnectWithoutRestorePoint, {restorePointFailure_})
                             : TextWith(TextUnknownAfterConnect, {UnknownParametersText()});
        UserInterface().ShowMessage(text, Text(TextErrorTitle), TMessageIcon::Warning);
    }
    // The refresher runs only when the caller asks for it.
    refresher_->SetEnabled((flags & RefresherEnabled) != 0);
    return true;
}

bool TSerialDataModule::KeepRestorePoint(TRestoreReason reason)
{
    restorePointFailure_.clear();
    // A point is refused while rows are unknown, since the file would hold values the ECU did not
    // give.
    if (!unknown_.empty()) {
        restorePointFailure_ = "the ECU did not give " + UnknownParametersText();
        return false;
    }
    std::string failed;
    const std::string plain = TConfigurationFile(*this).PlainText(failed);
    std::string why;
    // SameAsNewest counts as kept, because the newest point already holds this text.
    if (restorePoints_.Keep(identification_, reason, plain, why) != TRestorePoints::TKept::Failed)
        return true;
    restorePointFailure_ = why.empty() ? "it could not be written" : why;
    return false;
}

bool TSerialDataModule::KeepRestorePointOfEcu(TRestoreReason reason)
{
    restorePointFailure_.clear();
    lastRestorePoint_.clear();
    // The rows are read fresh, so the point records what the ECU holds now.
    if (!ReadAllFromEcu())
        return false;
    if (KeepRestorePoint(reason)) {
        // The newest point listed is either the one just written or the identical one already
        // kept.
        const std::vector<TRestorePoint> points = restorePoints_.List(identification_);
        if (!points.empty())
            lastRestorePoint_ = points.front().path;
        return true;
    }
    // With a goOnWithout_ callback, the caller decides whether to go on without a point.
    if (goOnWithout_ && goOnWithout_(reason, TextWith(TextRestorePointNotKept, {restorePointFailure_})))
        return true;
    return false;
}

std::string TSerialDataModule::TextWith(int n, std::initializer_list<std::string> arguments) const
{
    std::string text = Text(n);
    int index = 1;
    for (const std::string& argument : arguments) {
        const std::string marker = "%" + std::to_string(index++);
        // Worked: a text "%1 not rewritten%2" with {"GiriCutOff", " (x)"} gives "GiriCutOff not
        // rewritten (x)"; the search resumes after each inserted argument, which is never scanned
        // again.
        for (std::size_t at = text.find(marker); at != std::string::npos;
             at = text.find(marker, at + argument.size()))
            text.replace(at, marker.size(), argument);
    }
    return text;
}

void TSerialDataModule::DisconnectEcu(bool refresherEnabled)
{
    // Cleared first, so LinkLost does not report a disconnect that was asked for.
    connection_->SetLinkExpected(false);
    if (connection_->DllLoaded()) {
        EcuLink::Disconnect(connection_->Link());
        connection_->UnloadDll();
    }
    refresher_->SetEnabled(refresherEnabled);
}

bool TSerialDataModule::SaveConfiguration(const std::filesystem::path& fileName)
{
    // Each call works through a new TConfigurationFile over this table.
    return TConfigurationFile(*this).Save(fileName);
}

bool TSerialDataModule::LoadConfiguration(const std::filesystem::path& fileName)
{
    return TConfigurationFile(*this).Load(fileName);
}
