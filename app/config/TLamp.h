// A band lamp of the live panel: a square lit in its colour at a fill of
// 100 % and dark at 0 %.
#pragma once

#include <QColor>
#include <QWidget>

class TLamp : public QWidget {
    Q_OBJECT
public:
    TLamp(QWidget* parent, const QColor& color);

    int Fill() const { return fill_; }
    // Kept within 0 to 100; repaints only when the fill changes.
    void SetFill(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    int fill_ = 0;
};
