/*
 * A caption label that lives in its owner's parent and keeps itself placed beside the owner. It
 * filters the owner's events: moves and resizes re-place it, a parent change re-parents it, and
 * showing and hiding follow the owner's. Its text starts as the owner's object name and follows
 * renames until another caption is written, and a left click on it focuses the owner. Every setter
 * ends in AdjustBounds, which works from the owner's geometry, the position, the spacing and the
 * label's own size.
 */
#include "controls/TChildLabel.h"

#include "controls/FocusChain.h"

#include <QEvent>
#include <QMouseEvent>

// A sibling of the owner, so the owner's geometry and the label's position are in the same
// coordinates.
TChildLabel::TChildLabel(QWidget* owner) : QLabel(owner ? owner->parentWidget() : nullptr), owner_(owner)
{
    setObjectName(QStringLiteral("ChildLabel"));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (owner) {
        setText(owner->objectName());
        ownerName_ = owner->objectName();
        // A buddy only when the owner can take the focus at all.
        if (owner->focusPolicy() != Qt::NoFocus)
            setBuddy(owner);
        owner->installEventFilter(this);
        connect(owner, &QObject::objectNameChanged, this, &TChildLabel::OwnerRenamed);
    }
    adjustSize();
    AdjustBounds();
}

TChildLabel::~TChildLabel()
{
    if (owner_)
        owner_->removeEventFilter(this);
}

void TChildLabel::SetLabelPosition(TLabelPosition position)
{
    position_ = position;
    AdjustBounds();
}

void TChildLabel::SetLabelSpacing(int spacing)
{
    spacing_ = spacing;
    AdjustBounds();
}

void TChildLabel::SetLabelAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    const Qt::Alignment horizontal = alignment == taRightJustify ? Qt::AlignRight
                                     : alignment == taCenter     ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft;
    setAlignment(horizontal | Qt::AlignTop);
    AdjustBounds();
}

void TChildLabel::SetCaption(const QString& caption)
{
    setText(caption);
    // Refitted to the new text before placing, since right and centre alignment use the label's
    // width.
    adjustSize();
    AdjustBounds();
}

void TChildLabel::SetWidth(int width)
{
    resize(width, height());
}

void TChildLabel::SetHeight(int h)
{
    resize(width(), h);
}

void TChildLabel::AdjustBounds()
{
    if (!owner_)
        return;
    const QRect o = owner_->geometry();
    const int w = width();
    const int h = height();
    int left = 0;
    int top = 0;
    switch (position_) {
    // For example, an owner whose top is 100 with a 20-high label and a spacing of 3 puts the
    // label's top at 77.
    case lpAbove: left = o.left(); top = o.top() - h - spacing_; break;
    case lpBelow: left = o.left(); top = o.top() + o.height() + spacing_; break;
    case lpLeft: left = o.left() - spacing_; top = o.top() + (o.height() - h) / 2; break;
    case lpRight: left = o.left() + o.width() + spacing_; top = o.top() + (o.height() - h) / 2; break;
    }
    const bool beside = position_ == lpLeft || position_ == lpRight;
    // Above or below, the alignment works across the owner's width: a 40-wide label over a
    // 100-wide owner moves 60 right when right-justified. Beside, right-justify moves the label
    // left by its own width.
    if (alignment_ == taRightJustify)
        left += beside ? -w : o.width() - w;
    else if (alignment_ == taCenter)
        left += beside ? -(w / 2) : (o.width() - w) / 2;
    move(left, top);
}

void TChildLabel::OwnerRenamed(const QString& name)
{
    // A caption the user wrote stays; one that was only the name follows it.
    if (text().isEmpty() || text().compare(ownerName_, Qt::CaseInsensitive) == 0)
        SetCaption(name);
    ownerName_ = name;
}

void TChildLabel::FollowParent()
{
    setParent(owner_->parentWidget());
    // A label left without a parent is not shown.
    if (parentWidget())
        show();
    AdjustBounds();
}

bool TChildLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == owner_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize: AdjustBounds(); break;
        case QEvent::ParentChange: FollowParent(); break;
        case QEvent::ShowToParent: show(); break;
        case QEvent::HideToParent: hide(); break;
        default: break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

void TChildLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A release outside the label cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    emit Clicked();
    if (owner_ && CanTakeFocus(owner_))
        owner_->setFocus(Qt::MouseFocusReason);
}

void TChildLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        adjustSize();
}

void TChildLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // Each resize re-places the label, since its alignment depends on its width; SetWidth and
    // SetHeight rely on this.
    AdjustBounds();
}
