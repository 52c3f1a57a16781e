// A ring round the control that has the keyboard focus in one window, thick
// and coloured so that the field at work is plain to see at arm's length,
// whatever the style draws for focus.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class TFocusRing final : public QWidget {
    Q_OBJECT
public:
    TFocusRing(QWidget& window, const QColor& color, int thickness);

    // The control the ring stands round; none before any has had the focus.
    QWidget* Target() const { return target_; }
    int Thickness() const { return thickness_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Follow(QWidget* focused);
    void Place();

    QWidget& window_;
    QColor color_;
    int thickness_;
    QPointer<QWidget> target_;
};
