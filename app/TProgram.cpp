#include "app/TProgram.h"

#include "app/TFormChart.h"
#include "app/TFormConfig.h"
#include "app/TQtUserInterface.h"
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
    program->formConfig_ = std::make_unique<TFormConfig>(program->formMain_.get(), *program->table_, dialogs);
    program->formMain_->SetFormConfig(program->formConfig_.get());
    const auto chart = [p = program.get()]() -> TFormChart& { return p->FormChart(); };
    program->formMain_->SetChartSource(chart);
    program->formConfig_->SetChartSource(chart);
    return program;
}

TFormChart& TProgram::FormChart()
{
    if (!formChart_) {
        formChart_ = std::make_unique<TFormChart>(*table_, dialogs_);
        formConfig_->SetFormChart(formChart_.get());
    }
    return *formChart_;
}

TProgram::~TProgram()
{
    // The link goes down while the windows still listen, then the windows
    // leave, and only then the table and its library.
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
