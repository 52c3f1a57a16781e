// The codes the simulated link answers through GetErrorCode.
#pragma once

#include "link/EcuLinkAbi.h"

namespace SerQor {

enum TSimError : int {
    seNone = 0,
    seNotConnected = 1,     // the link is not up (or the connect sequence is incomplete)
    seBadAddress = 2,       // outside the 256-byte EEPROM (a word must fit whole)
    seValueOutOfRange = 3,  // the value does not fit the width and sign of the data code
    seReadFault = 4,        // injected by SERQOR_SIM_FAULTS
    seWriteFault = 5,       // injected by SERQOR_SIM_FAULTS
    seLinkDropped = 6,      // the link went down on its own
    seEepromUnreadable = 7, // the EEPROM file is corrupt, truncated or unreadable
    seUnknownItem = 8,      // no item has this serial code
    seCodeMismatch = 9,     // the data code's width, element count or flags do not fit the item
    seBadIndex = 10,        // row, column or element outside the item
    seNullPointer = 11,     // a pointer argument is null
    seEepromNotSaved = 12,  // the EEPROM file could not be written; nothing changed
    seBadSetting = 13,      // a SERQOR_SIM_* environment setting is malformed
    sePacketTooSmall = 14,  // the packet buffer cannot hold the live values
    seInternal = 15,        // out of memory or another unexpected failure
    sePortInUse = ECU_ERROR_PORT_IN_USE // a link of another process holds the EEPROM file
};

} // namespace SerQor
