// A language button: a picture that stays pressed, with a dark-blue frame
// round it, while its language is the current one.
#pragma once

#include <QToolButton>

class TLanguageButton final : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};
