// The number behind a number field: its limits and step, and the value last
// confirmed, which Escape and leaving the field return to. The field's text
// shows the number.
#pragma once

#include "controls/fields/NumberRules.h"

#include <QtGlobal>

class QKeyEvent;
class QLineEdit;

class TConfirmedNumber {
public:
    double Precision() const { return rules_.Precision(); }
    void SetPrecision(double step) { rules_.SetPrecision(step); }
    double GetPrecision() const { return rules_.Precision(); }
    double MaxValue() const { return rules_.MaxValue(); }
    double MinValue() const { return rules_.MinValue(); }
    double GetLimit(int index) const { return rules_.GetLimit(index); }
    // Index 1 the maximum, 2 the minimum; refused when it would cross the other.
    bool SetLimit(int index, double value) { return rules_.SetLimit(index, value); }
    bool Validation() const { return validation_; }
    void SetValidation(bool on) { validation_ = on; }

    double ConfirmedValue() const { return confirmed_; }
    // The text's number, clamped and stepped; the confirmed value when the
    // text is not a number. The text stays.
    double GetDouble() const;
    // Shows `value` (the violated limit, or stepped) and confirms it.
    void SetDouble(double value);
    int GetInt() const;
    void SetInt(int value);

protected:
    explicit TConfirmedNumber(QLineEdit* field) : field_(*field) {}
    ~TConfirmedNumber() = default;
    TConfirmedNumber(const TConfirmedNumber&) = delete;
    TConfirmedNumber& operator=(const TConfirmedNumber&) = delete;

    TNumberRules& Rules() { return rules_; }
    const TNumberRules& Rules() const { return rules_; }
    // Takes the text's number as the confirmed value.
    void Confirm();
    // Escape: back to the confirmed value, all of it selected.
    void Revert();
    // A plain typed character that cannot stand in the number; the field eats it.
    bool RefusesCharacter(const QKeyEvent& event, bool decimals, bool negatives) const;
    // A number typed while the field was away becomes the confirmed value.
    void FocusIn(Qt::FocusReason reason);
    // Leaving returns to the confirmed value, or confirms the text without validation.
    void FocusOut(Qt::FocusReason reason);

private:
    QLineEdit& field_;
    TNumberRules rules_;
    double confirmed_ = 0;
    bool validation_ = true;
};
