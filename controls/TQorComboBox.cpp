/*
 * Binds a combo box to one number parameter whose value is the index of the chosen item.
 * Activating an item runs Commit, which writes the index and then selects whatever the parameter
 * reports back. Model changes, data messages through Perform, and InitData all select an item
 * through ShowStoredItem and ItemOf. The rest of the file handles key and wheel input: with
 * arrowMoveFocus_ on, plain Up and Down keys move along the focus chain, and the wheel changes the
 * item only while the box has focus.
 */
#include "controls/TQorComboBox.h"

#include "controls/FocusChain.h"
#include "controls/TChildLabel.h"
#include "controls/TResizer.h"
#include "controls/ValueText.h"
#include "params/Conversion.h"
#include "params/TQorNumber.h"

#include <QKeyEvent>
#include <QWheelEvent>

TQorComboBox::TQorComboBox(QWidget* parent)
    : TListKeysComboBox(parent), label_(new TChildLabel(this)), resizer_(new TResizer(this))
{
    connect(this, &QComboBox::activated, this, &TQorComboBox::Commit);
    // New item texts (another language) keep showing the parameter's item.
    connect(model(), &QAbstractItemModel::rowsInserted, this, &TQorComboBox::ShowHeldItem);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &TQorComboBox::ShowHeldItem);
    connect(model(), &QAbstractItemModel::modelReset, this, &TQorComboBox::ShowHeldItem);
}

TQorComboBox::~TQorComboBox()
{
    // label_ is deleted explicitly; if it has already been destroyed, the QPointer is null and the
    // delete does nothing.
    delete label_;
}

TQorNumber* TQorComboBox::Value() const
{
    return static_cast<TQorNumber*>(Observed());
}

void TQorComboBox::SetNumber(TQorNumber* number)
{
    Observe(number);
}

int TQorComboBox::ItemOf(double value) const
{
    // The value is rounded to the nearest item: 2.4 gives 2 and 2.6 gives 3. Values from -0.5 up
    // to 0 give 0, anything below -0.5 gives -1, and any index at or past count() gives -1.
    if (IsNoValue(value) || value + 0.5 < 0)
        return -1;
    const int index = TruncateToInt(value + 0.5);
    return index < count() ? index : -1;
}

void TQorComboBox::ShowStoredItem(double value)
{
    SetEntryIndex(ItemOf(value));
    SelectInList(EntryIndex());
}

void TQorComboBox::ShowHeldItem()
{
    // This uses the value the parameter already holds, converted to user units, so a model change
    // causes no read.
    if (TQorNumber* number = Value())
        ShowStoredItem(number->ConvertValueToUser(number->Value()));
}

bool TQorComboBox::InitData()
{
    TQorNumber* number = Value();
    if (!number)
        return true;
    // InvalidateData forces GetData to fetch the value again; the item is shown even if that read
    // fails.
    number->InvalidateData();
    double value = 0;
    const bool ok = number->GetData(&value);
    ShowStoredItem(value);
    return ok;
}

void TQorComboBox::Commit(int index)
{
    SetEntryIndex(index);
    TQorNumber* number = Value();
    // No item is no value: -1 would be written as a choice.
    if (!number || index < 0)
        return;
    // The item index itself is the value written.
    number->SetData(index);
    // A refused or failed write leaves the item the parameter really holds.
    if (Value())
        ShowStoredItem(Value()->GetDouble());
}

void TQorComboBox::FocusNextControl()
{
    MoveFocus(this, NextControl(), true);
}

void TQorComboBox::FocusPrevControl()
{
    MoveFocus(this, PrevControl(), false);
}

bool TQorComboBox::ArrowKey(QKeyEvent* event)
{
    // A plain key is one without Ctrl, Alt or Meta. Returning true reports the key as handled
    // here.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!arrowMoveFocus_ || !plain)
        return false;
    // Every key other than Up counts as moving forward.
    if (event->key() == Qt::Key_Up)
        FocusPrevControl();
    else
        FocusNextControl();
    return true;
}

void TQorComboBox::wheelEvent(QWheelEvent* event)
{
    // An ignored wheel event passes on to the parent, so scrolling a form over an unfocused box
    // leaves its value alone.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

LRESULT TQorComboBox::Perform(unsigned msg, WPARAM wParam, LPARAM)
{
    TQorNumber* number = Value();
    if (!number)
        return 0;
    switch (msg) {
    // After taking the new data, control falls through so the item is redrawn the same way as for
    // WM_DATACHANGED.
    case WM_DATAAVAILABLE: number->InitData(reinterpret_cast<const int*>(wParam)); [[fallthrough]];
    case WM_DATACHANGED: {
        double value = 0;
        number->GetData(&value);
        ShowStoredItem(value);
        break;
    }
    default: break;
    }
    return 0;
}
