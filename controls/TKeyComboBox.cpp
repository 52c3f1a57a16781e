/*
 * Gives a combo box keyboard rules of its own. Keys on the closed box go through keyPressEvent,
 * and keys in the open list reach ListKey through the filter on the view. activated feeds Confirm,
 * which records entryIndex_ as the item that Escape returns to; an ordinary focus entry records it
 * too. A focus change outside the list's window closes the list.
 */
#include "controls/TKeyComboBox.h"

#include "controls/SkippingChain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

TKeyComboBox::TKeyComboBox(QWidget* parent) : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Keys in the open list come to us before the list's own handling.
    view()->installEventFilter(this);
    connect(this, &QComboBox::activated, this, &TKeyComboBox::Confirm);
    // The open list holds the focus; a move to anywhere else leaves the box.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now != this && ListOpen() && !view()->window()->isAncestorOf(now))
            hidePopup();
    });
}

void TKeyComboBox::SetVisibilityLevel(int level)
{
    if (level < 0 || level > 100)
        return;
    visibilityLevel_ = level;
}

QWidget* TKeyComboBox::GetNextControl() const
{
    return SkippingChainTarget(this, next_, true);
}

QWidget* TKeyComboBox::GetPrevControl() const
{
    return SkippingChainTarget(this, prev_, false);
}

bool TKeyComboBox::ListOpen() const
{
    return view()->isVisible();
}

void TKeyComboBox::Confirm(int index)
{
    entryIndex_ = index;
    emit Confirmed(index);
}

void TKeyComboBox::SelectInList(int index)
{
    setCurrentIndex(index);
    // With the list open the view's current row is set as well, so its highlight matches the
    // chosen item.
    if (ListOpen())
        view()->setCurrentIndex(model()->index(index, modelColumn(), rootModelIndex()));
}

void TKeyComboBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is accepted here, so it goes no further up to the window.
        showPopup();
        event->accept();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    // Page keys and side arrows are swallowed, so they never change the item of a closed box.
    case Qt::Key_Right: event->accept(); return;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool up = event->key() == Qt::Key_Up;
        // Up and Down move the focus along the chain instead of stepping items; with no target the
        // focus stays and the key is still consumed.
        if (QWidget* target = up ? GetPrevControl() : GetNextControl())
            target->setFocus(up ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        event->accept();
        return;
    }
    default: break;
    }
    QComboBox::keyPressEvent(event);
    // A typed character never reaches the window.
    if (!event->text().isEmpty() && event->text()[0].isPrint())
        event->accept();
}

bool TKeyComboBox::ListKey(QKeyEvent* event)
{
    // True means the key is consumed; false hands it on to the view's own navigation.
    const int row = view()->currentIndex().row();
    const int last = count() - 1;
    switch (event->key()) {
    case Qt::Key_Escape:
        hidePopup();
        // Escape restores the entry item through setCurrentIndex, which raises no activated, so
        // Confirmed is not emitted.
        SelectInList(entryIndex_);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: return true;
    case Qt::Key_Up:
        // Up on the first row wraps to the last; with 5 items, row 0 goes to row 4. Down on the
        // last row wraps to row 0 likewise.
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

bool TKeyComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // count() > 0 keeps ListKey from working with a last row of -1.
    if (watched == view() && event->type() == QEvent::KeyPress && ListOpen() && count() > 0 &&
        ListKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QComboBox::eventFilter(watched, event);
}

void TKeyComboBox::focusInEvent(QFocusEvent* event)
{
    // Focus back from the popup or from reactivating the window keeps the entry item.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        entryIndex_ = currentIndex();
    QComboBox::focusInEvent(event);
}
