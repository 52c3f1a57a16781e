/*
 * Every query goes through Icon(), which calls the stored maker once and keeps its result, so
 * nothing is built until the icon is first painted, measured or tested.
 */
#include "controls/TDeferredIconEngine.h"

QIcon& TDeferredIconEngine::Icon()
{
    // A clone copies the empty optional as well, so a clone taken before this point makes its own
    // icon.
    if (!icon_)
        icon_ = make_();
    return *icon_;
}

void TDeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize TDeferredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return Icon().actualSize(size, mode, state);
}

QPixmap TDeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return Icon().pixmap(size, mode, state);
}

QPixmap TDeferredIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    return Icon().pixmap(size, scale, mode, state);
}

QList<QSize> TDeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return Icon().availableSizes(mode, state);
}

bool TDeferredIconEngine::isNull()
{
    return Icon().isNull();
}
