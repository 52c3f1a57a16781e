// The progress window of a connect, save or load: an animation, a message,
// the percentage reached and a bar. The link library reaches it as
// "TFormAttesa" for as long as it exists.
#pragma once

#include "platform/HostWindows.h"
#include "platform/UserInterface.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace Ui {
class TFormAttesa;
}
class TAnimation;

class TFormAttesa final : public QWidget, public IProgressWindow, public IMessageTarget {
    Q_OBJECT
public:
    // `completedWord` follows the percentage ("50% completed").
    TFormAttesa(QWidget* parent, const QString& completedWord);
    ~TFormAttesa() override;

    void SetCaption(const QString& caption);
    void SetLabel(const QString& text);
    TAnimation& Animate() const;

    // Absolute sets the bar to `percent`; otherwise adds `percent` to it.
    // The bar stays within 0 to 100 either way.
    void SetProgress(int percent, bool absolute);
    int Progress() const;
    QString CompletedText() const;
    // Paints the window at once: the operation it shows holds the event loop.
    void PaintNow();

    void SetProgress(int percent) override { SetProgress(percent, true); }
    bool Visible() const override { return isVisible(); }
    LRESULT Perform(unsigned msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void WMLinkProgress(WPARAM wParam, LPARAM lParam);
    void RestoreWhenActivated(Qt::ApplicationState state);

    std::unique_ptr<Ui::TFormAttesa> ui_;
    QString completedWord_;
    QMetaObject::Connection activationHook_;
    std::optional<HostWindows::TRegistration> registration_;
};
