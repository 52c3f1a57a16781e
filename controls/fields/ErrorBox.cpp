/*
 * Shows a critical message box, unless a sink has been set; the sink then takes the title and text
 * instead.
 */
#include "controls/fields/ErrorBox.h"

#include <QMessageBox>

namespace {
TErrorBoxSink& Sink()
{
    static TErrorBoxSink sink;
    return sink;
}
} // namespace

void ShowErrorBox(QWidget* parent, const QString& title, const QString& text)
{
    // With a sink set, no box appears and `parent` goes unused.
    if (Sink()) {
        Sink()(title, text);
        return;
    }
    QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

void SetErrorBoxSink(TErrorBoxSink sink)
{
    Sink() = std::move(sink);
}
