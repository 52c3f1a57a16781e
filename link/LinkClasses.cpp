#include "link/LinkClasses.h"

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
}
