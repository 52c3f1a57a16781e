// Failures injected into the simulated link, read from SERQOR_SIM_FAULTS.
//
// Entries separated by commas, semicolons or blanks:
//   read@ADDR   reads touching EEPROM byte ADDR fail (error 4)
//   write@ADDR  writes touching EEPROM byte ADDR fail (error 5)
//   read#CODE   reads of the serial-code item CODE fail (error 4)
//   write#CODE  writes of the serial-code item CODE fail (error 5)
//   packet      live-data packet reads fail (error 4)
//   ident       the identification read fails, so the connect fails (error 4)
//   drop:N      the link goes down after N transfers of each connection
// ADDR and CODE are 0-255, decimal or 0x hexadecimal; N is at least 1.
#pragma once

#include <bitset>
#include <string>
#include <string_view>

namespace SerQor {

class TFaultPlan {
public:
    // False, with `error` saying what was not understood, on a malformed text.
    static bool Parse(std::string_view text, TFaultPlan& plan, std::string& error);

    bool FailsAddress(bool write, int address, int width) const;
    bool FailsItem(bool write, int code) const;
    bool FailsPacket() const { return packet_; }
    bool FailsIdentification() const { return ident_; }
    // 0: the link never drops.
    unsigned DropAfter() const { return dropAfter_; }

private:
    bool ParseEntry(std::string_view entry);

    std::bitset<256> readAddresses_;
    std::bitset<256> writeAddresses_;
    std::bitset<256> readItems_;
    std::bitset<256> writeItems_;
    bool packet_ = false;
    bool ident_ = false;
    unsigned dropAfter_ = 0;
};

} // namespace SerQor
