/*
 * Shows one observed parameter as a read-only caption. A vector parameter is shown as text built
 * from its elements, one character per element. A live value is shown either as an on/off state,
 * with its own text and colour, or as a number formatted by a digit picture. Perform stores
 * incoming data in state_, lastValue_ or vectorText_. Every setter and Perform then call
 * UpdateLabelState, which picks the caption from that data and resizes the label if autoSize_ is
 * set.
 */
#include "controls/TQorLabel.h"

#include "controls/TChildLabel.h"
#include "controls/TResizer.h"
#include "controls/ValueText.h"
#include "params/Conversion.h"
#include "params/TQorPacketData.h"
#include "params/TQorVector.h"

#include <string>

TQorLabel::TQorLabel(QWidget* parent)
    : QLabel(parent), resizer_(new TResizer(this)), label_(new TChildLabel(this)),
      onColor_(palette().color(QPalette::WindowText)), offColor_(onColor_)
{
    UpdateLabelState();
}

TQorLabel::~TQorLabel()
{
    delete label_;
}

void TQorLabel::SetNumber(TQorSerialData* parameter)
{
    // Any other kind is refused and the old parameter is kept. A null parameter is passed on to
    // Observe.
    if (parameter && parameter->Kind() != sdVector && parameter->Kind() != sdPacketData)
        return;
    Observe(parameter);
}

void TQorLabel::SetLabelStyle(TLabelStyle style)
{
    style_ = style;
    const bool labelled = style == lsLabeledValue || style == lsLabeledFlag;
    if (!labelled) {
        // Deleting through the QPointer nulls label_, so ChildLabel returns null and a later
        // labelled style creates a new one.
        delete label_;
    } else if (!label_) {
        label_ = new TChildLabel(this);
        // A child added to a widget that already exists is not shown by Qt automatically.
        if (parentWidget())
            label_->show();
    }
    UpdateLabelState();
}

void TQorLabel::SetState(bool on)
{
    state_ = on;
    UpdateLabelState();
}

void TQorLabel::SetStatusText(int index, const QString& text)
{
    (index == 1 ? onText_ : offText_) = text;
    UpdateLabelState();
}

void TQorLabel::SetStatusColor(int index, const QColor& color)
{
    (index == 1 ? onColor_ : offColor_) = color;
    UpdateLabelState();
}

void TQorLabel::SetDataFormat(const std::string& picture)
{
    dataFormat_ = picture;
    UpdateLabelState();
}

void TQorLabel::SetAutoSize(bool on)
{
    autoSize_ = on;
    UpdateLabelState();
}

void TQorLabel::SetCaption(const QString& caption)
{
    setText(caption);
    // When autoSize_ is set, the label is resized to fit each new caption.
    if (autoSize_)
        adjustSize();
}

void TQorLabel::UpdateLabelState()
{
    // A vector parameter shows its text whatever the style is.
    if (Value() && Value()->Kind() == sdVector) {
        SetCaption(vectorText_);
        return;
    }
    if (IsFlagStyle()) {
        QPalette p = palette();
        // The text colour is changed on a copy of the palette, which is then set back on the
        // label.
        p.setColor(QPalette::WindowText, state_ ? onColor_ : offColor_);
        setPalette(p);
        SetCaption(state_ ? onText_ : offText_);
        return;
    }
    SetCaption(PictureValueText(lastValue_, dataFormat_));
}

void TQorLabel::ReadVectorText()
{
    auto* vector = static_cast<TQorVector*>(Value());
    const int count = vector->ArrayDimension();
    // There is one extra zero byte, so the buffer always ends in a terminator even when every
    // element is read.
    std::string buffer(static_cast<std::size_t>(count) + 1, '\0');
    for (int i = 0; i < count; ++i) {
        double element = 0;
        if (vector->GetData(&element, static_cast<unsigned>(i)))
            buffer[static_cast<std::size_t>(i)] = static_cast<char>(TruncateToInt(element + 0.5) & 0xFF);
    }
    // The text ends at the first element that is 0 or could not be read.
    vectorText_ = QString::fromLatin1(buffer.c_str());
}

LRESULT TQorLabel::Perform(unsigned msg, WPARAM, LPARAM)
{
    TQorSerialData* parameter = Value();
    // Only WM_DATACHANGED updates the label; data-available messages are left alone.
    if (msg != WM_DATACHANGED || !parameter)
        return 0;
    if (parameter->Kind() == sdPacketData) {
        auto* live = static_cast<TQorPacketData*>(parameter);
        // In flag styles any nonzero integer counts as on; the other styles keep the value as a
        // double for the picture.
        if (IsFlagStyle())
            state_ = live->GetInt() != 0;
        else
            lastValue_ = live->GetDouble();
    } else {
        // SetNumber accepts only packet data and vectors, so this branch handles the vector.
        ReadVectorText();
    }
    UpdateLabelState();
    return 0;
}
