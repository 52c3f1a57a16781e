#include "device/TSerialDataModule.h"

#include "device/DeviceClasses.h"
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
#include "platform/DynamicLibrary.h"
#include "platform/FormStreaming.h"
#include "platform/MainThreadQueue.h"
#include "platform/TextForm.h"
#include "platform/UserInterface.h"
#include "storage/TQorRegistryData.h"

#include <algorithm>

namespace {

constexpr int TextConnectingCaption = 18;
constexpr int TextConnectingLabel = 19;

constexpr std::uint32_t RefresherStopWait = 2000;

const TClassRegistry& TableClasses()
{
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
    if (!ParseTextForm(SerialDataModuleForm(), form, error))
        return false;
    if (!linkLibrary.empty() && !SetLinkLibrary(form, linkLibrary)) {
        error = "the table has no link component";
        return false;
    }
    TMethodTable methods;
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
    return true;
}

TSerialDataModule::~TSerialDataModule()
{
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
    translator_->SetLanguage(settings.GetIntData("Language"));
    // Only read here: nothing is written back when the settings go.
    settings.SetKeyName("");
    return loaded;
}

std::string TSerialDataModule::Text(int n) const
{
    return WideToUtf8(translator_->GetText(n));
}

void TSerialDataModule::ResetAllDefaults()
{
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

void TSerialDataModule::ReadAllFromEcu()
{
    if (!SuspendRefresher())
        return;
    const int count = ComponentCount();
    for (int i = 0; i < count; ++i) {
        TProgressDisplay::Report(i, count);
        if (auto* parameter = dynamic_cast<TQorSerialData*>(Components(i)))
            parameter->Load();
    }
}

void TSerialDataModule::ActivateLiveValues()
{
    for (int i = ComponentCount() - 1; i >= 0; --i)
        if (auto* live = dynamic_cast<TQorPacketData*>(Components(i)))
            live->SetActive(true);
}

bool TSerialDataModule::ConnectEcu(int port, int flags)
{
    if (connection_->DllLoaded() && EcuLink::IsConnected(connection_->Link()))
        return true;
    if (!connection_->LoadDll())
        return false;
    bool accepted = false;
    {
        TProgressDisplay progress(Text(TextConnectingCaption), Text(TextConnectingLabel));
        TEcuLink* link = connection_->Link();
        EcuLink::PrepareLink(link, 0);
        EcuLink::OpenLink(link, port);
        if (flags & LinkMode1)
            EcuLink::SelectMode1(link);
        else
            EcuLink::SelectMode0(link);
        EcuLink::PrepareConnect(link, 0);
        identification_.fill(0);
        accepted = EcuLink::ReadIdentification(link, identification_.data()) && IsAcceptedEcu(identification_)
                && EcuLink::CompleteConnect(link) != 0;
        if (accepted) {
            ReadAllFromEcu();
            ActivateLiveValues();
            refresher_->SetEnabled((flags & RefresherEnabled) != 0);
        }
    }
    if (!accepted)
        DisconnectEcu(false);
    return accepted;
}

void TSerialDataModule::DisconnectEcu(bool refresherEnabled)
{
    if (connection_->DllLoaded()) {
        EcuLink::Disconnect(connection_->Link());
        connection_->UnloadDll();
    }
    refresher_->SetEnabled(refresherEnabled);
}

bool TSerialDataModule::SaveConfiguration(const std::filesystem::path& fileName)
{
    return TConfigurationFile(*this).Save(fileName);
}

bool TSerialDataModule::LoadConfiguration(const std::filesystem::path& fileName)
{
    return TConfigurationFile(*this).Load(fileName);
}
