/*
 * Loads shared libraries by their desktop names through dlopen. The name is mapped to a path first
 * and then looked for beside the running program; if it is not found there, dlopen searches. The
 * handle is released by Unload, by a later Load or by the destructor. ProgramDirectory reads the
 * /proc/self/exe link.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

TDynamicLibrary::~TDynamicLibrary()
{
    Unload();
}

std::string TDynamicLibrary::MapLibraryName(std::string_view name)
{
    std::string mapped(name);
    std::replace(mapped.begin(), mapped.end(), '\\', '/');
    constexpr std::string_view dll = ".dll";
    if (mapped.size() >= dll.size()) {
        const std::string_view tail = std::string_view(mapped).substr(mapped.size() - dll.size());
        // The tail is lowercased before it is compared, so "Languages.DLL" also becomes
        // "Languages.so".
        const bool isDll = std::equal(tail.begin(), tail.end(), dll.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
        if (isDll)
            mapped.replace(mapped.size() - dll.size(), dll.size(), ".so");
    }
    return mapped;
}

bool TDynamicLibrary::Load(std::string_view name, TLifetime lifetime)
{
    // A failed Load therefore leaves no library held.
    Unload();
    lastError_.clear();
    std::string path = MapLibraryName(name);
    if (path.empty()) {
        lastError_ = "no library name";
        return false;
    }
    // The program's folder comes first, as on the desktop the system came
    // from; asking it ourselves keeps that true where dlopen is intercepted
    // (sanitizer runtimes) and would not see the program's run path.
    if (path.front() != '/') {
        std::error_code ec;
        const fs::path besideProgram = fs::path(ProgramDirectory()) / path;
        // The error_code overload never throws, and an error counts as not found, so the loader's
        // own search is used.
        if (fs::exists(besideProgram, ec))
            path = besideProgram.string();
    }
    // RTLD_NOW makes unresolved symbols fail here rather than at first call. RTLD_LOCAL keeps the
    // exports out of the global namespace. RTLD_NODELETE keeps the library mapped after dlclose.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | (lifetime == TLifetime::Process ? RTLD_NODELETE : 0));
    if (!handle_) {
        const char* error = dlerror();
        lastError_ = error ? error : "cannot load " + path;
        return false;
    }
    return true;
}

void TDynamicLibrary::Unload()
{
    if (handle_) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

void* TDynamicLibrary::Symbol(const char* name) const
{
    if (!handle_ || !name)
        return nullptr;
    return dlsym(handle_, name);
}

std::string ProgramDirectory()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the current directory is returned.
    if (ec)
        return ".";
    return exe.parent_path().string();
}
