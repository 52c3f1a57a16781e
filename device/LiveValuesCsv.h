// The live values as CSV lines, one routine for `vqp418-cli live` and the
// program's datalog so that the two never differ: time_ms, then every live
// value of the device table in packet order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TQorPacketData;
class TSerialDataModule;

class TLiveValuesCsv {
public:
    explicit TLiveValuesCsv(const TSerialDataModule& table);

    // In packet order.
    const std::vector<TQorPacketData*>& Values() const { return values_; }
    // "time_ms,VAL_GIRI,..."; with `units`, "VAL_GIRI [RPM]" for a value that has one.
    std::string Header(bool units) const;
    // The time, then each value as it holds it now ("n/a" for a reading with no value).
    std::string Row(std::uint32_t timeMs) const;

private:
    std::vector<TQorPacketData*> values_;
};
