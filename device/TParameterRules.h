// The rules that tie the device table's rows together: the engine-speed
// coefficient follows the ignition type, the throttle voltages follow the
// sensor's direction, the actuator limits bound the positions, and the band
// values light the configuration window's lamps. Each rule is an event
// handler of the table, bound to its rows by name in the stored form.
#pragma once

#include <cstdint>
#include <string>

class IConfigWindow;
class TComponent;
class TMethodTable;
class TSerialDataModule;

class TParameterRules {
public:
    explicit TParameterRules(TSerialDataModule& table) : table_(table) {}

    // Makes the handlers known under the names the stored form uses.
    void Bind(TMethodTable& methods);
    // FormConfig; null leaves the lamps and option fields alone.
    void SetConfigWindow(IConfigWindow* window) { window_ = window; }

    // The engine-speed coefficient B (RPM = B / raw) for an ignition type.
    static double RpmCoefficient(int ignitionType);
    // Stores B in every engine-speed row; nothing is read, written or told.
    void SetRpmCoefficient(int ignitionType);

    void TIPO_ACCENSIONEGetData(TComponent* sender);
    void TIPO_ACCENSIONESetData(TComponent* sender);
    void TIPO_TPSSetData(TComponent* sender);
    void MASSIMA_APERTURA_ATTUATORESetData(TComponent* sender);
    void FLAG_GONFIGURAZIONESetData(TComponent* sender);
    void VAL_GIRIGetData(TComponent* sender);
    void FASCIA_TPSGetData(TComponent* sender);
    void FASCIA_LAMBDAGetData(TComponent* sender);

private:
    // Gives a connected ECU `ms` to take a write in; with none connected the
    // values live in memory and there is nothing to wait for.
    void WaitForEcu(std::uint32_t ms) const;
    // Lights lamp `prefix` + v of `count` and darkens the others; a value
    // outside 0 .. count - 1 leaves them all as they are.
    void ShowBand(const char* band, const std::string& prefix, int count);

    TSerialDataModule& table_;
    IConfigWindow* window_ = nullptr;
};
