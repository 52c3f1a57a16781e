// A one-line number field with its own limits and step, a confirmed value
// that Escape and leaving return to, and a focus chain that skips fields
// which cannot take the focus.
#pragma once

#include "controls/fields/TConfirmedNumber.h"
#include "controls/fields/TUnboundField.h"

#include <QLineEdit>

class TNumericEdit : public QLineEdit, public TConfirmedNumber, public TUnboundField {
    Q_OBJECT
public:
    explicit TNumericEdit(QWidget* parent = nullptr);

    bool DisableLimit() const { return Rules().DisableLimit(); }
    void SetDisableLimit(bool off) { Rules().SetDisableLimit(off); }

protected:
    // What the field's number may hold besides digits: decimals without a
    // step or with a decimal one, "-" when the limits allow negatives.
    TNumberForm Form() const;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
