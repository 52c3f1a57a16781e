// The number rules of the unbound numeric fields: limits, step, and which
// characters a typed number may take.
#pragma once

#include <QString>

class QLineEdit;

class TNumberRules {
public:
    double Precision() const { return precision_; }
    void SetPrecision(double step) { precision_ = step; }
    double MaxValue() const { return max_; }
    double MinValue() const { return min_; }
    bool DisableLimit() const { return disableLimit_; }
    void SetDisableLimit(bool off) { disableLimit_ = off; }
    // With both limits 0 there is no range.
    bool LimitsActive() const { return !disableLimit_ && (min_ != 0 || max_ != 0); }
    // Index 1 the maximum, any other the minimum.
    double GetLimit(int index) const { return index == 1 ? max_ : min_; }
    // Refuses a limit that would cross the other one. While there is no range
    // yet, the other limit follows instead, so any range can be set in
    // either order.
    bool SetLimit(int index, double value);

    // Clamped when the limits are active, then to the nearest multiple of the step.
    double Normalise(double value) const { return Snap(Clamp(value)); }
    double Clamp(double value) const;
    // The nearest multiple of the step; halfway goes up.
    double Snap(double value) const;
    bool NegativesPossible() const { return disableLimit_ || min_ < 0 || (min_ == 0 && max_ == 0); }
    // The step's own text holds the decimal separator.
    bool StepHasDecimals() const;

private:
    double precision_ = 0;
    double max_ = 0;
    double min_ = 0;
    bool disableLimit_ = false;
};

// The separator when `decimals`, "-" at the caret's position 0 when
// `negatives`, each once outside the selection; digits always.
bool AcceptsNumberCharacter(const QLineEdit& edit, QChar c, bool decimals, bool negatives);
// The text as a number with the locale's separator.
bool ParseNumberText(const QString& text, double& value);
