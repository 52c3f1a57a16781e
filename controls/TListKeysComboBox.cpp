#include "controls/TListKeysComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

TListKeysComboBox::TListKeysComboBox(QWidget* parent) : QComboBox(parent)
{
    // A wheel turned over the box must not take the focus and so change the choice.
    setFocusPolicy(Qt::StrongFocus);
    // Keys in the open list come to us before the list's own handling.
    view()->installEventFilter(this);
    // The open list holds the focus; a move to anywhere else leaves the box.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now != this && ListOpen() && !view()->window()->isAncestorOf(now))
            hidePopup();
    });
}

bool TListKeysComboBox::ListOpen() const
{
    return view()->isVisible();
}

void TListKeysComboBox::SelectInList(int index)
{
    setCurrentIndex(index);
    if (ListOpen())
        view()->setCurrentIndex(model()->index(index, modelColumn(), rootModelIndex()));
}

void TListKeysComboBox::keyPressEvent(QKeyEvent* event)
{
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
        if (ArrowKey(event)) {
            event->accept();
            return;
        }
        break;
    default: break;
    }
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && !event->text().isEmpty() && event->text()[0].isPrint()) {
        ChooseByPrefix(event->text());
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
    // A typed character never reaches the window.
    if (!event->text().isEmpty() && event->text()[0].isPrint())
        event->accept();
}

void TListKeysComboBox::ChooseByPrefix(const QString& typed)
{
    if (!sinceTyped_.isValid() || sinceTyped_.elapsed() > QApplication::keyboardInputInterval())
        prefix_.clear();
    sinceTyped_.start();
    prefix_ += typed;
    int found = findText(prefix_, Qt::MatchStartsWith);
    if (found < 0) {
        prefix_ = typed;
        found = findText(prefix_, Qt::MatchStartsWith);
    }
    // The item already chosen is not chosen again: nothing to write.
    if (found < 0 || found == currentIndex())
        return;
    setCurrentIndex(found);
    emit activated(found);
}

bool TListKeysComboBox::ListKey(QKeyEvent* event)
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

bool TListKeysComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && event->type() == QEvent::KeyPress && ListOpen() && count() > 0 &&
        ListKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QComboBox::eventFilter(watched, event);
}

void TListKeysComboBox::focusInEvent(QFocusEvent* event)
{
    // The window going inactive (the list, a message box) is no new entry.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        entryIndex_ = currentIndex();
    QComboBox::focusInEvent(event);
}
