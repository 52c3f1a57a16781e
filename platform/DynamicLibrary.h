// A library loaded at run time by the name the system knows it by
// ("SerQorDL.dll", "Dizionario\\Languages.dll").
#pragma once

#include <string>
#include <string_view>

class TDynamicLibrary {
public:
    TDynamicLibrary() = default;
    ~TDynamicLibrary();
    TDynamicLibrary(const TDynamicLibrary&) = delete;
    TDynamicLibrary& operator=(const TDynamicLibrary&) = delete;

    // Backslashes become slashes and a trailing ".dll" becomes ".so".
    static std::string MapLibraryName(std::string_view name);

    // Whether Unload takes the library out of memory, or only lets go of it:
    // a library whose types or callbacks other libraries may keep stays for
    // the life of the process.
    enum class TLifetime { UntilUnloaded, Process };

    // Loads the library, releasing any library held before. A name that is
    // not an absolute path is taken from the program's folder when the
    // library is there; otherwise the system loader searches for it.
    bool Load(std::string_view name, TLifetime lifetime = TLifetime::UntilUnloaded);
    void Unload();
    bool IsLoaded() const { return handle_ != nullptr; }
    // The address of an exported symbol, or nullptr.
    void* Symbol(const char* name) const;
    // Why the last Load failed.
    const std::string& LastError() const { return lastError_; }

    template <class Fn>
    Fn Function(const char* name) const
    {
        return reinterpret_cast<Fn>(Symbol(name));
    }

private:
    void* handle_ = nullptr;
    std::string lastError_;
};

// The folder of the running program, without a trailing slash.
std::string ProgramDirectory();
