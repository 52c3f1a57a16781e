/*
 * Implements the limit, step and character rules of the number fields. TNumberRules holds min, max
 * and step and derives clamped and snapped values. The free functions judge a single typed
 * character or a whole text. The validator asks its form callback on every validation, so it
 * follows the current limits and step.
 */
#include "controls/fields/NumberRules.h"

#include "platform/Locale.h"
#include "storage/TCustomIniFile.h"

#include <QLineEdit>

#include <cmath>
#include <utility>

bool TNumberRules::SetLimit(int index, double value)
{
    // Taken before any change: while both limits are 0 no crossing check applies, so from 0 and 0,
    // SetLimit(1, -5) sets max to -5 and pulls min down to -5.
    const bool noRange = min_ == 0 && max_ == 0;
    if (index == 1) {
        if (value < min_ && !noRange)
            return false;
        max_ = value;
        if (min_ > max_)
            min_ = max_;
        return true;
    }
    if (value > max_ && !noRange)
        return false;
    min_ = value;
    if (max_ < min_)
        max_ = min_;
    return true;
}

double TNumberRules::Clamp(double value) const
{
    if (!LimitsActive())
        return value;
    if (value > max_)
        return max_;
    if (value < min_)
        return min_;
    return value;
}

double TNumberRules::Snap(double value) const
{
    if (precision_ == 0)
        return value;
    // Step 0.5 and value 1.3: lower is 1.0 and upper is 1.5. The distances are 0.3 and 0.2, so the
    // result is 1.5. At 1.25 the tie goes up.
    const double lower = precision_ * std::floor(value / precision_);
    const double upper = precision_ * std::ceil(value / precision_);
    return value - lower >= upper - value ? upper : lower;
}

bool TNumberRules::StepHasDecimals() const
{
    // Decided on the step's text as FormatIniFloat writes it, not on its numeric value.
    return FormatIniFloat(precision_).find(DecimalSeparator()) != std::string::npos;
}

namespace {
bool HoldsOutsideSelection(const QLineEdit& edit, QChar c)
{
    // A character already in the text counts only when the selection, which the typed one
    // replaces, does not hold it.
    return edit.text().contains(c) && !edit.selectedText().contains(c);
}
} // namespace

bool AcceptsNumberCharacter(const QLineEdit& edit, QChar c, bool decimals, bool negatives)
{
    if (c.isDigit())
        return true;
    if (c == QLatin1Char(DecimalSeparator()))
        return decimals && !HoldsOutsideSelection(edit, c);
    if (c == QLatin1Char('-')) {
        // With a selection the typed character lands at its start, so that is the position
        // checked.
        const int caret = edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
        return negatives && caret == 0 && !HoldsOutsideSelection(edit, c);
    }
    return false;
}

bool ParseNumberText(const QString& text, double& value)
{
    return ParseIniFloat(text.toStdString(), value);
}

bool IsNumberText(const QString& text, TNumberForm form, bool complete)
{
    const QChar separator = QLatin1Char(DecimalSeparator());
    int at = 0;
    if (form.negatives && text.startsWith(QLatin1Char('-')))
        ++at;
    bool separated = false;
    bool digits = false;
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits = true;
        } else if (c == separator && form.decimals && !separated) {
            separated = true;
        } else {
            return false;
        }
    }
    // An empty text, a lone "-" or a lone separator passes only as incomplete, which lets the user
    // keep typing.
    return digits || !complete;
}

TNumberValidator::TNumberValidator(QObject* parent, std::function<std::optional<TNumberForm>()> form)
    : QValidator(parent), form_(std::move(form))
{
}

QValidator::State TNumberValidator::validate(QString& text, int&) const
{
    const std::optional<TNumberForm> form = form_();
    if (!form || IsNumberText(text, *form, true))
        return Acceptable;
    return IsNumberText(text, *form, false) ? Intermediate : Invalid;
}
