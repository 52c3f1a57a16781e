/*
 * Runs the link library's connect steps in a fixed order and turns a failure into a sentence
 * carrying the link's error code. OpenEcuLink ignores the results of the early steps and lets the
 * identification read decide. It then rejects an ECU that IsAcceptedEcu refuses, and only after
 * that completes the connect. The error helpers read the link's error code while holding the
 * connection's lock.
 */
#include "device/EcuConnect.h"

#include "link/EcuLink.h"
#include "link/TQorConnection.h"

#include <cstdio>
#include <mutex>

std::string LibraryFailure(const TQorConnection& connection)
{
    return "cannot load the ECU link library \"" + connection.DllName() + "\": " + connection.LoadError();
}

bool OpenEcuLink(TQorConnection& connection, int port, bool mode1, TIdentificationRecord& record,
                 std::string& failure)
{
    TEcuLink* link = connection.Link();
    // The results of the steps before the identification tell nothing: the
    // identification read fails after any of them failed.
    EcuLink::PrepareLink(link, 0);
    EcuLink::OpenLink(link, port);
    if (mode1)
        EcuLink::SelectMode1(link);
    else
        EcuLink::SelectMode0(link);
    EcuLink::PrepareConnect(link, 0);
    // The record is zeroed before the read, so no bytes from an earlier use remain in it.
    record.fill(0);
    if (!EcuLink::ReadIdentification(link, record.data())) {
        if (PortInUse(connection))
            failure = "the ECU's port is in use by another program" + LinkErrorSuffix(connection);
        else
            failure = "the ECU does not answer" + LinkErrorSuffix(connection);
        return false;
    }
    if (!IsAcceptedEcu(record)) {
        failure = "the ECU's identification " + IdentificationText(record) + " is not one this tool configures";
        return false;
    }
    if (EcuLink::CompleteConnect(link) == 0) {
        failure = "the ECU refused the connection" + LinkErrorSuffix(connection);
        return false;
    }
    // A success leaves the failure text empty.
    failure.clear();
    return true;
}

bool PortInUse(TQorConnection& connection)
{
    std::lock_guard guard(connection.LinkLock());
    return EcuLink::GetErrorCode(connection.Link()) == ECU_ERROR_PORT_IN_USE;
}

std::string LinkErrorSuffix(TQorConnection& connection)
{
    std::lock_guard guard(connection.LinkLock());
    return " (link error " + std::to_string(EcuLink::GetErrorCode(connection.Link())) + ")";
}

std::string IdentificationText(const TIdentificationRecord& record)
{
    std::string text;
    char hex[4];
    for (std::uint8_t b : record) {
        // Each byte becomes two uppercase hex digits; the four-character buffer holds them plus
        // the terminator.
        std::snprintf(hex, sizeof hex, "%02X", b);
        if (!text.empty())
            text += ' ';
        text += hex;
    }
    return text;
}
