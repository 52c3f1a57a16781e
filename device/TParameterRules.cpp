/*
 * Keeps dependent rows of the device table consistent by reacting to reads and writes of
 * particular rows. Bind registers each handler under the event name the stored form uses, and
 * every handler then works only through table_'s lookups by row name and through window_ when one
 * is set. The two ignition handlers share RpmCoefficient and SetRpmCoefficient. The write-side
 * handlers reread the rows they rebound, so the shown values follow the new coefficients or
 * limits.
 */
#include "device/TParameterRules.h"

#include "device/IConfigWindow.h"
#include "device/TSerialDataModule.h"
#include "params/Conversion.h"
#include "params/TQorNumber.h"
#include "params/TQorPacketData.h"
#include "platform/Clock.h"
#include "platform/TMethodTable.h"
#include "platform/UserInterface.h"

#include <array>

namespace {

// The settings in RPM that a change of ignition type must keep.
constexpr std::array<const char*, 4> EngineSpeedSettings = {"GiriPerCambio", "GiriSbananata", "GiriCutOff",
                                                            "GiriFuoriGiri"};
// The over-speed threshold is stored above its maximum to switch the protection off.
constexpr const char* OverSpeed = "GiriFuoriGiri";

// Milliseconds a connected ECU is given after a new ignition type, before the engine speeds are
// written back.
constexpr std::uint32_t IgnitionChangeWait = 1000;
// Milliseconds a connected ECU is given after a new actuator maximum, before the position limits
// are read.
constexpr std::uint32_t ActuatorLimitWait = 100;

constexpr int TextErrorTitle = 96;
constexpr int TextSpeedNotRewritten = 336;
constexpr int TextValueNotGiven = 337;

constexpr int LampLit = 100;
constexpr int LampDark = 0;

} // namespace

void TParameterRules::Bind(TMethodTable& methods)
{
    using THandler = void (TParameterRules::*)(TComponent*);
    // Each entry pairs a form event name with the member it runs, so the names here must match the
    // stored form's text.
    const std::pair<const char*, THandler> handlers[] = {
        {"TIPO_ACCENSIONEGetData", &TParameterRules::TIPO_ACCENSIONEGetData},
        {"TIPO_ACCENSIONESetData", &TParameterRules::TIPO_ACCENSIONESetData},
        {"TIPO_TPSSetData", &TParameterRules::TIPO_TPSSetData},
        {"MASSIMA_APERTURA_ATTUATORESetData", &TParameterRules::MASSIMA_APERTURA_ATTUATORESetData},
        {"FLAG_GONFIGURAZIONESetData", &TParameterRules::FLAG_GONFIGURAZIONESetData},
        {"VAL_GIRIGetData", &TParameterRules::VAL_GIRIGetData},
        {"FASCIA_TPSGetData", &TParameterRules::FASCIA_TPSGetData},
        {"FASCIA_LAMBDAGetData", &TParameterRules::FASCIA_LAMBDAGetData},
    };
    for (const auto& [name, handler] : handlers)
        methods.Add<void(TComponent*)>(name, [this, handler](TComponent* sender) { (this->*handler)(sender); });
}

// Worked with RPM = B / raw: a raw count of 52 reads 117000 / 52 = 2250 RPM under the default, but
// 58500 / 52 = 1125 RPM under type 3. Any type without a case, such as 0, 4, 5 or a negative one,
// takes the default.
double TParameterRules::RpmCoefficient(int ignitionType)
{
    switch (ignitionType) {
    case 1: return 93600; // five cylinders
    case 2:               // six cylinders
    case 6: return 78000; // three cylinders
    case 3: return 58500; // eight cylinders
    default: return 117000;
    }
}

void TParameterRules::SetRpmCoefficient(int ignitionType)
{
    const double b = RpmCoefficient(ignitionType);
    // VAL_GIRI is the live speed and the other four are stored settings; a name with no row in the
    // table is skipped.
    for (const char* name : {"VAL_GIRI", "GiriPerCambio", "GiriSbananata", "GiriCutOff", "GiriFuoriGiri"})
        if (TQorSerialData* row = table_.Row(name))
            row->SetCoeffB(b);
}

void TParameterRules::TIPO_ACCENSIONEGetData(TComponent*)
{
    // On a read of the ignition type, the speed rows are rebound to the type just read, so their
    // conversions match what the ECU holds.
    if (TQorNumber* ignition = table_.Number("TIPO_ACCENSIONE"))
        SetRpmCoefficient(ignition->GetInt());
}

void TParameterRules::TIPO_ACCENSIONESetData(TComponent*)
{
    TQorNumber* ignition = table_.Number("TIPO_ACCENSIONE");
    if (!ignition)
        return;
    // The slots are null until filled; a null slot means the row is left untouched in the
    // write-back below.
    std::array<TQorNumber*, EngineSpeedSettings.size()> rows{};
    std::array<int, EngineSpeedSettings.size()> rpm{};
    std::string unknown;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = table_.Number(EngineSpeedSettings[i]);
        // What memory holds for a speed the ECU did not give is not the car's:
        // writing it back would replace the car's value.
        if (rows[i] && !rows[i]->ValueKnown()) {
            // Unknown rows are joined as "A, B" for the message at the end.
            unknown += (unknown.empty() ? "" : ", ") + rows[i]->Name();
            rows[i] = nullptr;
        }
        // A count with no speed (0: the function is off) means the same under
        // every ignition type: it stays as it is.
        if (rows[i] && IsConversionSentinelValue(rows[i]->GetDouble()))
            rows[i] = nullptr;
        // The RPM is taken under the old B: GetInt still converts with the coefficient in force
        // before the change.
        if (rows[i])
            rpm[i] = rows[i]->GetInt();
    }
    // From here the rows convert with the new B, so writing the same RPM back makes the ECU store
    // a new count. For example, 2250 RPM was raw 52 under the default; after a switch to type 3,
    // writing 2250 stores raw 26, and the speed stays the same.
    SetRpmCoefficient(ignition->GetInt());
    WaitForEcu(IgnitionChangeWait);
    std::string failed;
    std::string reason;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TQorNumber* row = rows[i];
        if (!row)
            continue;
        // Limits are lifted only around the over-speed row's own write, so a value stored above
        // its maximum goes back unchanged.
        const bool overSpeed = row->Name() == OverSpeed;
        if (overSpeed)
            row->SetDisableLimits(true);
        // The reason text is taken once, at the first failed write, from the link state at that
        // moment; later failures only add their names.
        if (!row->SetInt(rpm[i])) {
            if (failed.empty())
                reason = table_.LinkFailureText();
            failed += (failed.empty() ? "" : ", ") + row->Name();
        }
        if (overSpeed)
            row->SetDisableLimits(false);
    }
    // The ECU now reads that row's old count under the new ignition type: a
    // different speed, which the person must hear of.
    if (!failed.empty())
        UserInterface().ShowMessage(table_.TextWith(TextSpeedNotRewritten, {failed, reason}),
                                    table_.Text(TextErrorTitle), TMessageIcon::Error);
    // Rows skipped because their value was unknown get their own message, with TextValueNotGiven
    // as the reason in place of a link failure.
    if (!unknown.empty())
        UserInterface().ShowMessage(
            table_.TextWith(TextSpeedNotRewritten, {unknown, " " + table_.Text(TextValueNotGiven)}),
            table_.Text(TextErrorTitle), TMessageIcon::Error);
}

void TParameterRules::TIPO_TPSSetData(TComponent*)
{
    TQorNumber* sensor = table_.Number("TIPO_TPS");
    if (!sensor)
        return;
    // Sensors 1 and 3 give 5 V when closed.
    const int type = sensor->GetInt();
    // Types 1 and 3 get A = -5 and B = 1275; every other type gets A = 5 and B = 0, on both
    // throttle rows.
    const bool reversed = type == 1 || type == 3;
    for (const char* name : {"VALORE_MINIMO_TPS", "TPS_PER_AFFONDATA"}) {
        if (TQorSerialData* row = table_.Row(name)) {
            row->SetCoeffA(reversed ? -5 : 5);
            row->SetCoeffB(reversed ? 1275 : 0);
        }
    }
    // The full-throttle row is reread so that it shows its value under the new coefficients.
    if (TQorNumber* fullThrottle = table_.Number("TPS_PER_AFFONDATA"))
        fullThrottle->Load();
}

void TParameterRules::WaitForEcu(std::uint32_t ms) const
{
    if (table_.LinkUp())
        Sleep(ms);
}

void TParameterRules::MASSIMA_APERTURA_ATTUATORESetData(TComponent*)
{
    // The wait comes before the reads, so the values read below are those the ECU holds once it
    // has taken the new maximum.
    WaitForEcu(ActuatorLimitWait);
    TQorNumber* maximum = table_.Number("MASSIMA_APERTURA_ATTUATORE");
    TQorNumber* minimum = table_.Number("MINIMA_APERTURA_ATTUATORE");
    TQorNumber* cutOff = table_.Number("POSIZIONE_IN_CUTOFF");
    TQorNumber* fixedDefault = table_.Number("POSIZIONE_DEFAULT");
    // If any of the four rows is missing, no bound is changed.
    if (!maximum || !minimum || !cutOff || !fixedDefault)
        return;
    // The maximum first: each limit refuses to cross the other.
    const int top = maximum->GetInt();
    // The cut-off position gets only an upper bound; the default position is held between the
    // current minimum and the new maximum.
    cutOff->SetMaxValue(top);
    fixedDefault->SetMaxValue(top);
    fixedDefault->SetMinValue(minimum->GetInt());
    // The reread shows the default position as it stands within the new bounds.
    fixedDefault->Load();
}

void TParameterRules::FLAG_GONFIGURAZIONESetData(TComponent*)
{
    // With no window, only the reload of the default position below runs.
    if (window_) {
        const bool fullThrottle = window_->IsChecked("QorCheckBoxAff");
        const bool cutOff = window_->IsChecked("QorCheckBoxCutOff");
        const bool fixedDefault = window_->IsChecked("QorCheckBoxDef");
        // Each option's fields are visible only while its box is checked; the default option has
        // one field, the other two have two each.
        window_->SetControlVisible("QorValEditPosAff", fullThrottle);
        window_->SetControlVisible("QorValEditTPSAff", fullThrottle);
        window_->SetControlVisible("QorValEditGiriCutOff", cutOff);
        window_->SetControlVisible("QorValEditPosCutOff", cutOff);
        window_->SetControlVisible("QorValEditPosDef", fixedDefault);
    }
    if (TQorNumber* fixedDefault = table_.Number("POSIZIONE_DEFAULT"))
        fixedDefault->Load();
}

void TParameterRules::VAL_GIRIGetData(TComponent*)
{
    TQorPacketData* speed = table_.LiveValue("VAL_GIRI");
    if (!speed)
        return;
    // 255 is the count of a stopped engine: no speed to convert.
    if (speed->Value() >= 255) {
        speed->SetTransformationType(ttNone);
        speed->InitData(0.0);
    } else {
        speed->SetTransformationType(ttFormula);
    }
}

void TParameterRules::FASCIA_TPSGetData(TComponent*)
{
    ShowBand("FASCIA_TPS", "LMDProgressFillTPS", 4);
}

void TParameterRules::FASCIA_LAMBDAGetData(TComponent*)
{
    ShowBand("FASCIA_LAMBDA", "LMDProgressFillLambda", 3);
}

void TParameterRules::ShowBand(const char* band, const std::string& prefix, int count)
{
    TQorPacketData* value = table_.LiveValue(band);
    if (!window_ || !value)
        return;
    // Worked: FASCIA_TPS = 2 darkens LMDProgressFillTPS0, 1 and 3 and lights LMDProgressFillTPS2
    // at LampLit; a value of 4 or -1 changes no lamp.
    const int lit = value->GetInt();
    if (lit < 0 || lit >= count)
        return;
    for (int i = 0; i < count; ++i)
        if (i != lit)
            window_->SetLampFill(prefix + std::to_string(i), LampDark);
    window_->SetLampFill(prefix + std::to_string(lit), LampLit);
}
