// Commands that talk to the ECU through the bare link: link, peek.
#include "device/EcuConnect.h"
#include "link/EcuLink.h"
#include "link/Identification.h"
#include "link/TQorConnection.h"
#include "tools/cli/Commands.h"

#include <iostream>
#include <mutex>

namespace Cli {
namespace {

constexpr int UsbPortSelector = 4;

// A link brought up with the connect sequence and closed on destruction.
class TLinkSession {
public:
    // The library name is changed only when the options give one.
    explicit TLinkSession(const Options& options) : connection_(nullptr)
    {
        if (options.linkName)
            connection_.SetDllName(*options.linkName);
    }

    bool Open(std::string& error)
    {
        // A library that fails to load gets its text from LibraryFailure. Otherwise OpenEcuLink
        // fills the identification and, on failure, the error.
        if (!connection_.LoadDll()) {
            error = LibraryFailure(connection_);
            return false;
        }
        return OpenEcuLink(connection_, UsbPortSelector, false, identification_, error);
    }

    std::string LinkErrorSuffix() { return ::LinkErrorSuffix(connection_); }
    std::string IdentificationText() const { return ::IdentificationText(identification_); }
    TQorConnection& Connection() { return connection_; }
    TEcuLink* Link() { return connection_.Link(); }

private:
    TQorConnection connection_;
    // Zero-initialized until a successful Open fills it.
    TIdentificationRecord identification_{};
};

} // namespace

int RunLink(const Options& options, const Args& args)
{
    if (!args.empty())
        return UsageError("link takes no arguments");
    TLinkSession session(options);
    std::string error;
    // The result is kept so that the library version is printed even when the open fails, as long
    // as the library loaded.
    const bool open = session.Open(error);
    TQorConnection& connection = session.Connection();
    if (connection.DllLoaded()) {
        FILE_VERSION_DATA v{};
        // The version line appears only when GetDllVersion succeeds.
        if (connection.GetDllVersion(&v))
            std::cout << "Library: " << connection.DllName() << ' ' << v.Major << '.' << v.Minor
                      << '.' << v.Release << '.' << v.Build << '\n';
    }
    if (!open)
        return Fail(error);
    std::cout << "Identification: " << session.IdentificationText() << '\n';
    std::cout << "PORT: " << PortName(EcuLink::GetPort(session.Link())) << '\n';
    // After the identification and port are printed, the link is disconnected explicitly.
    EcuLink::Disconnect(session.Link());
    std::cout << "Disconnected\n";
    return ExitOk;
}

int RunPeek(const Options& options, const Args& args)
{
    if (args.size() != 1)
        return UsageError("peek takes one address");
    const auto address = ParseInt(args[0], 0, 255);
    if (!address)
        return UsageError("the address must be a number from 0 to 255");
    TLinkSession session(options);
    std::string error;
    if (!session.Open(error))
        return Fail(error);
    int value = 0;
    bool ok;
    {
        // The link lock is held only around the read.
        std::lock_guard guard(session.Connection().LinkLock());
        ok = EcuLink::ReadAtAddress(session.Link(), 0, *address, &value);
    }
    if (!ok)
        return Fail("cannot read address " + std::to_string(*address) + session.LinkErrorSuffix());
    // The byte read is printed as a decimal number.
    std::cout << value << '\n';
    return ExitOk;
}

} // namespace Cli
