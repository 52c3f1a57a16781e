// A drop-down list with the keys of the data-bound combo box but no
// parameter: Enter opens the list and Enter in it confirms the choice, the
// arrows move along a focus chain that skips fields which cannot take it.
#pragma once

#include "controls/TListKeysComboBox.h"
#include "controls/fields/TUnboundField.h"

class TKeyComboBox : public TListKeysComboBox, public TUnboundField {
    Q_OBJECT
public:
    explicit TKeyComboBox(QWidget* parent = nullptr);

    // A tag for the host window; the box never reads it.
    bool MoveFocus() const { return moveFocus_; }
    void SetMoveFocus(bool on) { moveFocus_ = on; }

signals:
    void Confirmed(int index);

protected:
    bool ArrowKey(QKeyEvent* event) override;

private:
    void Confirm(int index);

    bool moveFocus_ = true;
};
