/*
 * Runs a fixed-size tool window that shows an animation, a message and a progress bar with its
 * percentage text. Progress arrives either from direct SetProgress calls or as WM_LINKPROGRESS
 * through Perform, which hops to the window's thread when called from another. Each change to the
 * bar forces an immediate paint, because the operation holds the event loop. While it exists, the
 * window is registered under its class name, and until it closes it restores itself when the
 * application is activated while minimized.
 */
#include "app/progress/TFormAttesa.h"

#include "app/Colors.h"
#include "app/progress/TAnimation.h"
#include "app/progress/TProgressFill.h"
#include "controls/Scaling.h"
#include "link/EcuLinkAbi.h"
#include "ui_TFormAttesa.h"

#include <QApplication>
#include <QCloseEvent>
#include <QThread>

TFormAttesa::TFormAttesa(QWidget* parent, const QString& completedWord)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint),
      ui_(std::make_unique<Ui::TFormAttesa>()),
      completedWord_(completedWord)
{
    ui_->setupUi(this);
    QFont font = ui_->Label->font();
    font.setPixelSize(15);
    ui_->Label->setFont(font);
    font = ui_->LabelCompleted->font();
    font.setPixelSize(12);
    ui_->LabelCompleted->setFont(font);
    for (QLabel* label : {ui_->Label, ui_->LabelCompleted})
        SetTextColor(*label, DarkBlue);
    ui_->LMDProgressFill->SetColors(Qt::yellow, Qt::red, 50);
    ScaleToScreen(this);
    // The size is fixed only after scaling, so the scaled size is what gets locked.
    setFixedSize(size());
    // The connection is kept so that closeEvent can break it.
    activationHook_ = connect(qApp, &QGuiApplication::applicationStateChanged, this,
                              &TFormAttesa::RestoreWhenActivated);
    registration_.emplace("TFormAttesa", this);
}

TFormAttesa::~TFormAttesa()
{
    // Ends the registration in the destructor body, before any member or child widget is torn
    // down.
    registration_.reset();
}

void TFormAttesa::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void TFormAttesa::SetLabel(const QString& text)
{
    ui_->Label->setText(text);
}

TAnimation& TFormAttesa::Animate() const
{
    return *ui_->Animate;
}

void TFormAttesa::SetProgress(int percent, bool absolute)
{
    TProgressFill& bar = *ui_->LMDProgressFill;
    // Compared after the bar clamps the value: at 100, adding 10 stays at 100 and skips the forced
    // paint, though the text is still reset.
    const int before = bar.Value();
    bar.SetValue(absolute ? percent : bar.Value() + percent);
    ui_->LabelCompleted->setText(CompletedText());
    if (bar.Value() != before)
        PaintNow();
}

void TFormAttesa::PaintNow()
{
    // A hidden window skips both the repaint and the event processing.
    if (!isVisible())
        return;
    repaint();
    // The window system's expose and paint events, never the user's keys or clicks.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int TFormAttesa::Progress() const
{
    return ui_->LMDProgressFill->Value();
}

QString TFormAttesa::CompletedText() const
{
    return QString::number(Progress()) + "% " + completedWord_;
}

LRESULT TFormAttesa::Perform(unsigned msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_LINKPROGRESS)
        return 0;
    // From another thread, the call is queued to the window's own thread and Perform returns at
    // once.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, wParam, lParam] { WMLinkProgress(wParam, lParam); },
                                  Qt::QueuedConnection);
        return 0;
    }
    WMLinkProgress(wParam, lParam);
    return 0;
}

void TFormAttesa::WMLinkProgress(WPARAM wParam, LPARAM lParam)
{
    // A percentage beyond any bar is taken as the whole bar.
    SetProgress(static_cast<int>(std::min<WPARAM>(wParam, 255)), lParam == 0);
    // Every visible top-level window is repainted, not only this one.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->repaint();
}

void TFormAttesa::closeEvent(QCloseEvent* event)
{
    // Once closed, the window no longer restores itself on activation.
    disconnect(activationHook_);
    QWidget::closeEvent(event);
}

void TFormAttesa::RestoreWhenActivated(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive && isMinimized())
        showNormal();
}
