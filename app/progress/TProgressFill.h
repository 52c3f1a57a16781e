// A bar filled from the left to a percentage with a horizontal gradient of a
// fixed number of colours.
#pragma once

#include <QColor>
#include <QWidget>

class TProgressFill : public QWidget {
    Q_OBJECT
public:
    explicit TProgressFill(QWidget* parent = nullptr);

    int Value() const { return value_; }
    // Kept within 0 to 100.
    void SetValue(int percent);

    void SetColors(QColor begin, QColor end, int steps);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int value_ = 0;
    QColor begin_{Qt::yellow};
    QColor end_{Qt::red};
    int steps_ = 50;
};
