// The neighbours a host window gives a field for moving the focus with the
// arrows and Enter; a neighbour that goes away leaves no link.
#pragma once

#include <QPointer>
#include <QWidget>

class TChainLinks {
public:
    QWidget* NextControl() const { return next_; }
    void SetNextControl(QWidget* control) { next_ = control; }
    QWidget* PrevControl() const { return prev_; }
    void SetPrevControl(QWidget* control) { prev_ = control; }

private:
    QPointer<QWidget> next_;
    QPointer<QWidget> prev_;
};
