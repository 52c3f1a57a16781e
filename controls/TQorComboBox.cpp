#include "controls/TQorComboBox.h"

#include "controls/FocusChain.h"
#include "controls/TChildLabel.h"
#include "controls/TResizer.h"
#include "controls/ValueText.h"
#include "params/Conversion.h"
#include "params/TQorNumber.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWheelEvent>

namespace {
bool IsPopupSwitch(Qt::FocusReason reason)
{
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}
} // namespace

TQorComboBox::TQorComboBox(QWidget* parent)
    : QComboBox(parent), label_(new TChildLabel(this)), resizer_(new TResizer(this))
{
    // A wheel turned over the box must not take the focus and so rewrite the ECU.
    setFocusPolicy(Qt::StrongFocus);
    // Keys in the open list come to us before the list's own handling.
    view()->installEventFilter(this);
    connect(this, &QComboBox::activated, this, &TQorComboBox::Commit);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusMoved(now); });
    // New item texts (another language) keep showing the parameter's item.
    connect(model(), &QAbstractItemModel::rowsInserted, this, &TQorComboBox::ShowHeldItem);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &TQorComboBox::ShowHeldItem);
    connect(model(), &QAbstractItemModel::modelReset, this, &TQorComboBox::ShowHeldItem);
}

TQorComboBox::~TQorComboBox()
{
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
    if (IsNoValue(value) || value + 0.5 < 0)
        return -1;
    const int index = TruncateToInt(value + 0.5);
    return index < count() ? index : -1;
}

void TQorComboBox::SelectInList(int index)
{
    // Selecting by code raises no activated, so nothing is written back.
    setCurrentIndex(index);
    if (ListOpen())
        view()->setCurrentIndex(model()->index(index, modelColumn(), rootModelIndex()));
}

void TQorComboBox::ShowStoredItem(double value)
{
    entryIndex_ = ItemOf(value);
    SelectInList(entryIndex_);
}

void TQorComboBox::ShowHeldItem()
{
    if (TQorNumber* number = Value())
        ShowStoredItem(number->ConvertValueToUser(number->Value()));
}

bool TQorComboBox::InitData()
{
    TQorNumber* number = Value();
    if (!number)
        return true;
    number->InvalidateData();
    double value = 0;
    const bool ok = number->GetData(&value);
    ShowStoredItem(value);
    return ok;
}

void TQorComboBox::Commit(int index)
{
    entryIndex_ = index;
    TQorNumber* number = Value();
    // No item is no value: -1 would be written as a choice.
    if (!number || index < 0)
        return;
    number->SetData(index);
    // A refused or failed write leaves the item the parameter really holds.
    if (Value())
        ShowStoredItem(Value()->GetDouble());
}

void TQorComboBox::FocusNextControl()
{
    MoveFocus(this, next_, true);
}

void TQorComboBox::FocusPrevControl()
{
    MoveFocus(this, prev_, false);
}

bool TQorComboBox::ListOpen() const
{
    return view()->isVisible();
}

void TQorComboBox::keyPressEvent(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        showPopup();
        event->accept();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right: event->accept(); return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (arrowMoveFocus_ && plain) {
            if (event->key() == Qt::Key_Up)
                FocusPrevControl();
            else
                FocusNextControl();
            event->accept();
            return;
        }
        break;
    default: break;
    }
    QComboBox::keyPressEvent(event);
    // A typed character never reaches the window.
    if (!event->text().isEmpty() && event->text()[0].isPrint())
        event->accept();
}

bool TQorComboBox::ListKey(QKeyEvent* event)
{
    const int row = view()->currentIndex().row();
    const int last = count() - 1;
    switch (event->key()) {
    case Qt::Key_Escape:
        hidePopup();
        SelectInList(entryIndex_);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: return true;
    case Qt::Key_Up:
        if (row != 0)
            return false;
        view()->setCurrentIndex(model()->index(last, modelColumn(), rootModelIndex()));
        return true;
    case Qt::Key_Down:
        if (row != last)
            return false;
        view()->setCurrentIndex(model()->index(0, modelColumn(), rootModelIndex()));
        return true;
    default: return false;
    }
}

bool TQorComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && event->type() == QEvent::KeyPress && ListOpen() && count() > 0 &&
        ListKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QComboBox::eventFilter(watched, event);
}

void TQorComboBox::focusInEvent(QFocusEvent* event)
{
    if (!IsPopupSwitch(event->reason()))
        entryIndex_ = currentIndex();
    QComboBox::focusInEvent(event);
}

void TQorComboBox::FocusMoved(QWidget* now)
{
    // The open list holds the focus; a move to anywhere else leaves the box.
    if (now && now != this && ListOpen() && !view()->window()->isAncestorOf(now))
        hidePopup();
}

void TQorComboBox::wheelEvent(QWheelEvent* event)
{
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
