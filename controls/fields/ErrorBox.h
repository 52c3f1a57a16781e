// The modal error box of the map controls, replaceable so that tests answer it.
#pragma once

#include <QString>

#include <functional>

class QWidget;

using TErrorBoxSink = std::function<void(const QString& title, const QString& text)>;

// Shows `text` with the error icon and an OK button, or hands it to the sink.
void ShowErrorBox(QWidget* parent, const QString& title, const QString& text);
// An empty sink restores the real box.
void SetErrorBoxSink(TErrorBoxSink sink);
