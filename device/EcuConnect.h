// The link's connect sequence and the check of the ECU's identification, with
// the reason of a failure in words. The device table connects through it, and
// so does the tool's bare link, so both give the same reasons.
#pragma once

#include "link/Identification.h"

#include <string>

class TQorConnection;

// Why the link library did not load, naming it.
std::string LibraryFailure(const TQorConnection& connection);

// Opens the link of a loaded library on `port` (link mode 1 or 0), reads the
// ECU's identification into `record` and completes the connect when the ECU
// is one of ours. False, with the reason in `failure`, otherwise.
bool OpenEcuLink(TQorConnection& connection, int port, bool mode1, TIdentificationRecord& record,
                 std::string& failure);

// Whether the link's last failure was the ECU's port held by another program.
bool PortInUse(TQorConnection& connection);

// " (link error N)" with the link's last error code.
std::string LinkErrorSuffix(TQorConnection& connection);

// The record as hexadecimal bytes: "01 24 00 00 00 00 00 00".
std::string IdentificationText(const TIdentificationRecord& record);
