/*
 * Collects the table's live values once, ordered by packet offset. The header and every data line
 * are built from that same list, so the column order stays fixed for a given table.
 */
#include "device/LiveValuesCsv.h"

#include "device/TSerialDataModule.h"
#include "params/ReadingText.h"
#include "params/TQorPacketData.h"

#include <algorithm>

TLiveValuesCsv::TLiveValuesCsv(const TSerialDataModule& table)
{
    for (int i = 0; i < table.ComponentCount(); ++i)
        if (auto* live = dynamic_cast<TQorPacketData*>(table.Components(i)))
            values_.push_back(live);
    // A stable sort keeps table order among values that share an offset.
    std::stable_sort(values_.begin(), values_.end(),
                     [](const TQorPacketData* a, const TQorPacketData* b) { return a->Offset() < b->Offset(); });
}

std::string TLiveValuesCsv::Header(bool units) const
{
    std::string line = "time_ms";
    for (const TQorPacketData* value : values_) {
        line += ',' + value->Name();
        // A value without a unit gets no brackets, even when units are asked for.
        if (units && !value->MeasureUnit().empty())
            line += " [" + value->MeasureUnit() + ']';
    }
    return line;
}

std::string TLiveValuesCsv::Row(std::uint32_t timeMs) const
{
    std::string line = std::to_string(timeMs);
    for (TQorPacketData* value : values_)
        line += ',' + ReadingText(value->GetDouble());
    return line;
}
