// The number rules of the unbound numeric fields: limits, step, and which
// characters a typed number may take.
#pragma once

#include <QString>
#include <QValidator>

#include <functional>
#include <optional>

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

// What a number may hold besides digits.
struct TNumberForm {
    bool decimals = true;
    bool negatives = true;
};

// Digits with at most one separator when `decimals` and one leading "-"
// when `negatives`; `complete` asks for at least one digit.
bool IsNumberText(const QString& text, TNumberForm form, bool complete);

// Holds a field to the characters of its number whichever way text comes in:
// typed with any modifier, pasted, dropped. No form: no number to hold to.
class TNumberValidator final : public QValidator {
public:
    TNumberValidator(QObject* parent, std::function<std::optional<TNumberForm>()> form);
    State validate(QString& text, int& pos) const override;

private:
    std::function<std::optional<TNumberForm>()> form_;
};
