// Finds and loads the ECU link library, checks its version, owns the link
// object and the link lock that serialises transfers on it.
#pragma once

#include "link/EcuLinkAbi.h"
#include "platform/CriticalSection.h"
#include "platform/DynamicLibrary.h"
#include "platform/TComponent.h"

#include <string>

class TQorConnection : public TComponent {
public:
    explicit TQorConnection(TComponent* owner);
    ~TQorConnection() override;

    const char* ClassName() const override { return "TQorConnection"; }

    const std::string& DllName() const { return dllName_; }
    // Ignored while the library is loaded.
    void SetDllName(std::string name);
    bool AutoLoadLibrary() const { return autoLoadLibrary_; }
    void SetAutoLoadLibrary(bool value) { autoLoadLibrary_ = value; }

    // True when the library is loaded and the link object exists.
    bool LoadDll();
    // Ends the connection, destroys the link object and releases the library.
    // A call made while one runs (by a window told of the link going down)
    // returns at once.
    void UnloadDll();
    bool ControllaVersioneDll();
    // 0 when not loaded, `version` is null or the export is missing;
    // otherwise what "_GetDLLVersion" answers (1 when it filled the record).
    int GetDllVersion(FILE_VERSION_DATA* version);

    bool DllLoaded() const { return loaded_; }
    TEcuLink* Link() const { return link_; }
    TCriticalSection& LinkLock() { return linkLock_; }
    // Why the last LoadDll failed, for the command-line tool's messages.
    const std::string& LoadError() const { return loadError_; }

private:
    void ReleaseLibrary();

    std::string dllName_ = "SerQorDL.dll";
    bool autoLoadLibrary_ = true;
    bool loaded_ = false;
    // Set while UnloadDll runs.
    bool unloading_ = false;
    TEcuLink* link_ = nullptr;
    TDynamicLibrary library_;
    TCreateClassInstance create_ = nullptr;
    TDestroyClassInstance destroy_ = nullptr;
    TGetDLLVersion getVersion_ = nullptr;
    TCriticalSection linkLock_;
    std::string loadError_;
};
