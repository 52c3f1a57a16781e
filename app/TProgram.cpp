#include "app/TProgram.h"

#include "app/TApplication.h"
#include "app/config/TFormConfig.h"
#include "app/progress/TQtUserInterface.h"
#include "device/BuiltInTexts.h"
#include "device/TSerialDataModule.h"
#include "platform/MainThreadQueue.h"

#include <QApplication>

namespace {

// Has the Qt event loop run the routines other threads hand to the main
// thread, and lets the core's waits handle events but never user input.
void InstallQtMessageLoop()
{
    MainThreadQueue().SetPostHook([] {
        QMetaObject::invokeMethod(qApp, [] { MainThreadQueue().RunPending(); }, Qt::QueuedConnection);
    });
    SetEventPump([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

void RemoveQtMessageLoop()
{
    MainThreadQueue().SetPostHook(nullptr);
    SetEventPump(nullptr);
}

enum : int { TextChartNotOpened = 450 };

} // namespace

TProgram::TProgram(IDialogs& dialogs)
    : dialogs_(dialogs), ui_(std::make_unique<TQtUserInterface>(dialogs, [this](int n) {
          return table_ ? QString::fromStdString(table_->Text(n)) : QString();
      }))
{
    // Without a language library the windows keep their own design texts.
    SetBuiltInLanguage(TBuiltInLanguage::Italian);
    SetUserInterface(ui_.get());
    InstallQtMessageLoop();
}

std::unique_ptr<TProgram> TProgram::Create(IDialogs& dialogs, const TMainWindowSetup& setup, std::string& error,
                                           const std::string& linkLibrary)
{
    std::unique_ptr<TProgram> program(new TProgram(dialogs));
    program->table_ = TSerialDataModule::Create(linkLibrary, error);
    if (!program->table_)
        return nullptr;
    program->formMain_ = std::make_unique<TFormMain>(*program->table_, dialogs, setup);
    program->ui_->SetMainWindow(program->formMain_.get());
    program->chartModuleName_ = setup.chartModule;
    program->chartFactory_ = setup.chartFactory;
    program->formMain_->SetChartSource([p = program.get()] { return p->FormChart(); });
    // The configuration window is not on the first screen: it comes right
    // after the main window's first paint, yet before any user input.
    program->afterFirstPaint_ =
        std::make_unique<TAfterFirstPaint>(*program->formMain_, [p = program.get()] { p->CreateFormConfig(); });
    return program;
}

void TProgram::CreateFormConfig()
{
    formConfig_ = std::make_unique<TFormConfig>(formMain_.get(), *table_, dialogs_);
    formMain_->SetFormConfig(formConfig_.get());
    formConfig_->SetChartSource([this] { return FormChart(); });
    if (formChart_)
        formConfig_->SetFormChart(formChart_.get());
    // The main window applied its language when it was shown, before this
    // window existed.
    if (formMain_->isVisible()) {
        formConfig_->ApplyLanguage();
        table_->NotifyAllData();
    }
}

TFormConfig& TProgram::FormConfig()
{
    afterFirstPaint_->Finish();
    return *formConfig_;
}

IChartWindow* TProgram::FormChart()
{
    if (!formChart_) {
        formChart_ = MakeChartWindow();
        if (formChart_ && formConfig_)
            formConfig_->SetFormChart(formChart_.get());
    }
    return formChart_.get();
}

std::unique_ptr<IChartWindow> TProgram::MakeChartWindow()
{
    if (chartFactory_)
        return chartFactory_(*table_, dialogs_);
    // Qt Charts cannot be unloaded safely once its types are known to Qt.
    if (!chartModule_.IsLoaded() && !chartModule_.Load(chartModuleName_, TDynamicLibrary::TLifetime::Process)) {
        ShowChartError(chartModule_.LastError());
        return nullptr;
    }
    const auto create = chartModule_.Function<TCreateChartWindow>(CreateChartWindowSymbol);
    if (!create) {
        ShowChartError(std::string(CreateChartWindowSymbol) + " is missing from " + chartModuleName_);
        return nullptr;
    }
    return std::unique_ptr<IChartWindow>(create(*table_, dialogs_));
}

void TProgram::ShowChartError(const std::string& reason)
{
    QWidget* parent = QApplication::activeWindow();
    dialogs_.ShowMessage(parent ? parent : formMain_.get(),
                         QString::fromStdString(table_->Text(TextChartNotOpened)).arg(QString::fromStdString(reason)),
                         formMain_->windowTitle(), TMessageIcon::Error);
}

TProgram::~TProgram()
{
    // The link goes down while the windows still listen, then the windows
    // leave, and only then the table and its library.
    afterFirstPaint_.reset();
    ui_->DestroyProgressWindow();
    if (table_)
        table_->DisconnectEcu(false);
    if (formMain_) {
        formMain_->SetFormConfig(nullptr);
        formMain_->SetChartSource(nullptr);
    }
    if (formConfig_) {
        formConfig_->SetChartSource(nullptr);
        formConfig_->SetFormChart(nullptr);
    }
    formChart_.reset();
    formConfig_.reset();
    formMain_.reset();
    table_.reset();
    RemoveQtMessageLoop();
    SetUserInterface(nullptr);
    ui_.reset();
}
