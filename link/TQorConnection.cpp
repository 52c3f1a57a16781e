/*
 * Loads the named link library, binds its create, destroy and version exports, requires a library
 * version of at least 4.9.3 and then asks the library for its link object. On success every
 * pointer is set and loaded_ is true; on failure loaded_ stays false, the library is released and
 * loadError_ holds the reason. UnloadDll takes the same steps in reverse, ending in
 * ReleaseLibrary, the tail it shares with the failed loads. The library name can change only while
 * nothing is loaded.
 */
#include "link/TQorConnection.h"

#include "link/EcuLink.h"

#include <mutex>

TQorConnection::TQorConnection(TComponent* owner) : TComponent(owner) {}

TQorConnection::~TQorConnection()
{
    if (loaded_)
        UnloadDll();
}

void TQorConnection::SetDllName(std::string name)
{
    if (loaded_)
        return;
    dllName_ = std::move(name);
}

bool TQorConnection::LinkInUse() const
{
    // While loaded, an expected link counts as in use even after it has dropped, so transfers fail
    // instead of falling back to memory.
    return loaded_ && (linkExpected_ || EcuLink::IsConnected(link_) != 0);
}

bool TQorConnection::LoadDll()
{
    if (loaded_)
        return true;
    loadError_.clear();
    if (!library_.Load(dllName_)) {
        link_ = nullptr;
        loadError_ = library_.LastError();
        return false;
    }
    create_ = library_.Function<TCreateClassInstance>(ECU_EXPORT_CREATE);
    destroy_ = library_.Function<TDestroyClassInstance>(ECU_EXPORT_DESTROY);
    getVersion_ = library_.Function<TGetDLLVersion>(ECU_EXPORT_VERSION);
    if (!create_ || !destroy_ || !getVersion_) {
        loadError_ = "the library does not export the link interface";
        ReleaseLibrary();
        return false;
    }
    // Checked before create_ runs, so an older library never builds a link object.
    if (!ControllaVersioneDll()) {
        loadError_ = "the library's version is older than 4.9.3";
        ReleaseLibrary();
        return false;
    }
    link_ = create_();
    // A link object without its ops table is handed back to the library's destroy before the
    // library is released.
    if (!link_ || !link_->ops) {
        loadError_ = "the library created no link object";
        if (link_)
            destroy_(link_);
        ReleaseLibrary();
        return false;
    }
    loaded_ = true;
    return true;
}

void TQorConnection::ReleaseLibrary()
{
    link_ = nullptr;
    create_ = nullptr;
    destroy_ = nullptr;
    getVersion_ = nullptr;
    library_.Unload();
}

bool TQorConnection::ControllaVersioneDll()
{
    // Compares major, then minor, then release against 4.9.3: 5.0.0 passes at the first step,
    // 4.10.0 at the second, and 4.9.2 fails at the third; a failed version call counts as too old.
    FILE_VERSION_DATA v{};
    if (!getVersion_ || !getVersion_(&v))
        return false;
    if (v.Major != 4)
        return v.Major > 4;
    if (v.Minor != 9)
        return v.Minor > 9;
    return v.Release >= 3;
}

int TQorConnection::GetDllVersion(FILE_VERSION_DATA* version)
{
    if (!loaded_ || !version || !getVersion_)
        return 0;
    return getVersion_(version) ? 1 : 0;
}

void TQorConnection::UnloadDll()
{
    // Ending the connection tells the windows, and a window that unloads on
    // that news calls here again: the call already running finishes the job.
    if (!loaded_ || unloading_)
        return;
    // Held so that no transfer can run on the link while it is being closed and destroyed.
    std::lock_guard guard(linkLock_);
    unloading_ = true;
    // A connected link is disconnected; a link that is not connected is only closed.
    if (EcuLink::IsConnected(link_))
        EcuLink::Disconnect(link_);
    else
        EcuLink::CloseLink(link_);
    destroy_(link_);
    // loaded_ is cleared before the pointers are nulled, so DllLoaded and LinkInUse stop reporting
    // the library as soon as its link object is gone.
    loaded_ = false;
    ReleaseLibrary();
    unloading_ = false;
}
