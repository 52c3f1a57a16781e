/*
 * Maps device rows to interface text numbers and renders parameter values as words. A caption
 * comes from a fixed row table, or is the row name itself when the table has none. The two bit-set
 * rows also map their bits to option texts. ParameterValueText tries, in order: the missing marker
 * or the file's raw text, a dash for sentinel or non-finite numbers, the item name for a whole
 * index in range, the names of the set bits for flag rows, and otherwise the number in its file
 * form.
 */
#include "device/ParameterCaptions.h"

#include "device/ConfigurationChanges.h"
#include "device/TSerialDataModule.h"
#include "params/Conversion.h"
#include "storage/TCustomIniFile.h"

#include <array>
#include <cmath>

namespace {

struct TRowCaption {
    std::string_view row;
    int text;
};

// The window's labels (texts 26 to 90); the two bit sets are named by the
// pages that show their options; the rows no control shows have their own.
constexpr std::array RowCaptions{
    TRowCaption{"TIPO_ACCENSIONE", 26},           TRowCaption{"TIPO_SEGNALE_GIRI", 34},
    TRowCaption{"TIPO_CAMBIO", 37},               TRowCaption{"TEMPERATURA_PER_CAMBIO", 40},
    TRowCaption{"GiriPerCambio", 41},             TRowCaption{"TEMPO_SOVRAPPOSIZIONE", 42},
    TRowCaption{"RITARDO_LETTURA_SONDA", 43},     TRowCaption{"TIPO_COMMUTATORE", 44},
    TRowCaption{"TipoSensore", 47},               TRowCaption{"TIPO_TPS", 52},
    TRowCaption{"TIPO_SONDA_LAMBDA", 59},         TRowCaption{"TIPO_EMULAZIONE", 66},
    TRowCaption{"POSIZIONE_IN_AFFONDATA", 78},    TRowCaption{"TPS_PER_AFFONDATA", 79},
    TRowCaption{"GiriCutOff", 81},                TRowCaption{"POSIZIONE_IN_CUTOFF", 82},
    TRowCaption{"POSIZIONE_DEFAULT", 84},         TRowCaption{"MASSIMA_APERTURA_ATTUATORE", 85},
    TRowCaption{"MINIMA_APERTURA_ATTUATORE", 86}, TRowCaption{"GiriFuoriGiri", 88},
    TRowCaption{"ISTERESI_MINIMO_TPS", 90},       TRowCaption{"FLAG_GONFIGURAZIONE", 24},
    TRowCaption{"FLAG_CONFIGURAZIONE_2", 25},     TRowCaption{"CHECKUP", 22},
    TRowCaption{"RIPROGRAMMAZIONE", 236},         TRowCaption{"GiriSbananata", 237},
};

// Each entry pairs a bit mask with the interface text naming the option it switches on.
constexpr std::array FlagOptions{TOptionBit{0x01, 77}, TOptionBit{0x04, 80}, TOptionBit{0x08, 83}};
constexpr std::array Flag2Options{TOptionBit{0x08, 89}};

constexpr int TextNoOption = 234;
constexpr int TextMissing = 238;

} // namespace

int ParameterCaptionText(std::string_view row)
{
    for (const TRowCaption& caption : RowCaptions)
        if (caption.row == row)
            return caption.text;
    // Zero marks a row with no caption; ParameterCaption then shows the row's own name.
    return 0;
}

std::span<const TOptionBit> ParameterOptions(std::string_view row)
{
    // Only these two exact row names carry option bits; every other row gets an empty span.
    if (row == "FLAG_GONFIGURAZIONE")
        return FlagOptions;
    if (row == "FLAG_CONFIGURAZIONE_2")
        return Flag2Options;
    return {};
}

std::string ParameterCaption(const TSerialDataModule& table, std::string_view row)
{
    const int text = ParameterCaptionText(row);
    return text ? table.Text(text) : std::string(row);
}

std::string ParameterValueText(const TSerialDataModule& table, std::string_view row, const TChangeValue& value)
{
    if (!value.number)
        return value.Missing() ? table.Text(TextMissing) : value.text;
    const double number = *value.number;
    if (IsConversionSentinelValue(number) || !std::isfinite(number))
        return "---";
    // A negative or fractional number is never taken as an item index or a bit set.
    const bool whole = number == std::floor(number) && number >= 0;
    const std::vector<std::string> items = table.Items(row);
    // Example: 2 on a row whose Items gives at least three entries shows the third entry.
    if (whole && number < static_cast<double>(items.size()))
        return items[static_cast<std::size_t>(number)];
    const std::span<const TOptionBit> options = ParameterOptions(row);
    if (options.empty() || !whole)
        return FormatIniFloat(number);
    std::string switched;
    for (const TOptionBit& option : options)
        if (static_cast<long long>(number) & option.bit)
            switched += (switched.empty() ? "" : ", ") + table.Text(option.text);
    // When none of the listed bits is set, text 234 takes the list's place, still followed by the
    // number.
    return (switched.empty() ? table.Text(TextNoOption) : switched) + " (" + FormatIniFloat(number) + ")";
}
