/*
 * Turns a double into display text: values with nothing to show become a placeholder, others take
 * the ini float format or a picture format.
 */
#include "controls/ValueText.h"

#include "params/Conversion.h"
#include "platform/PictureFormat.h"
#include "storage/TCustomIniFile.h"

#include <cmath>

namespace {
const QString NoValueText = QStringLiteral("---");
}

bool IsNoValue(double value)
{
    return !std::isfinite(value) || value == ConversionNoTableValue || value == ConversionZeroDenominator;
}

QString ValueText(double value)
{
    return IsNoValue(value) ? NoValueText : QString::fromStdString(FormatIniFloat(value));
}

QString PictureValueText(double value, const std::string& picture)
{
    // An empty picture, or no value, falls back to ValueText, so the placeholder never passes
    // through the picture format.
    if (picture.empty() || IsNoValue(value))
        return ValueText(value);
    return QString::fromStdString(FormatPicture(value, picture));
}
