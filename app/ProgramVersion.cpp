/*
 * Returns the version string from a replaceable source, falling back to the VQP_VERSION build
 * macro, or to empty without it.
 */
#include "app/ProgramVersion.h"

namespace {

std::function<std::string()>& Source()
{
    static std::function<std::string()> source;
    return source;
}

} // namespace

std::string ProgramVersion()
{
    if (Source())
        return Source()();
#ifdef VQP_VERSION
    return VQP_VERSION;
#else
    return {};
#endif
}

void SetProgramVersionSource(std::function<std::string()> source)
{
    Source() = std::move(source);
}
