/*
 * Registers TQorConnection and TDataRefresher so stored forms can create them under an owner and
 * stream their properties: the connection's library name and auto-load flag, and the refresher's
 * connection, sleep time and thread priority, each by name.
 */
#include "link/LinkClasses.h"

#include "link/TDataRefresher.h"
#include "link/TQorConnection.h"

void RegisterLinkClasses(TClassRegistry& classes)
{
    using C = TQorConnection;
    TClassInfo connection;
    connection.name = "TQorConnection";
    connection.create = [](TComponent* owner) { return new C(owner); };
    connection.properties = {
        // The library name is always written, even the usual one.
        Published::String<C>("DllName", &C::DllName, &C::SetDllName, std::nullopt),
        Published::Boolean<C>("AutoLoadLibrary", &C::AutoLoadLibrary, &C::SetAutoLoadLibrary, true),
    };
    classes.Register(std::move(connection));

    using R = TDataRefresher;
    TClassInfo refresher;
    refresher.name = "TDataRefresher";
    refresher.create = [](TComponent* owner) { return new R(owner); };
    refresher.properties = {
        Published::Reference<R, TQorConnection>("Connection", &R::Connection, &R::SetConnection),
        Published::Integer<R>("SleepTime", &R::SleepTime, &R::SetSleepTime, R::DefaultSleepTime),
        Published::Enumeration<R, TThreadPriority>(
            "Priority", {"tpIdle", "tpLowest", "tpLower", "tpNormal", "tpHigher", "tpHighest", "tpTimeCritical"},
            &R::Priority, &R::SetPriority, tpNormal),
    };
    classes.Register(std::move(refresher));
}
