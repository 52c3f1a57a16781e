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
    // Set by a connect to the ECU, cleared by a deliberate disconnect: a link
    // down meanwhile was lost.
    bool LinkExpected() const { return linkExpected_; }
    void SetLinkExpected(bool expected) { linkExpected_ = expected; }
    // Whether the parameters' transfers go through the link: the ECU is
    // connected, or its link was lost and they must fail. Otherwise no ECU is
    // connected and they work on the values in memory.
    bool LinkInUse() const;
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
    bool linkExpected_ = false;
    TEcuLink* link_ = nullptr;
    TDynamicLibrary library_;
    TCreateClassInstance create_ = nullptr;
    TDestroyClassInstance destroy_ = nullptr;
    TGetDLLVersion getVersion_ = nullptr;
    TCriticalSection linkLock_;
    std::string loadError_;
};
