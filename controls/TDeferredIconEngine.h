// An icon made on its first use rather than when it is asked for.
#pragma once

#include <QIcon>
#include <QIconEngine>

#include <functional>
#include <optional>

class TDeferredIconEngine final : public QIconEngine {
public:
    explicit TDeferredIconEngine(std::function<QIcon()> make) : make_(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QIconEngine* clone() const override { return new TDeferredIconEngine(*this); }

    // Whether the icon has been made.
    bool Made() const { return icon_.has_value(); }

private:
    QIcon& Icon();

    std::function<QIcon()> make_;
    std::optional<QIcon> icon_;
};
