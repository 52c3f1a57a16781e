/*
 * Keeps classes by name in a map ordered by TNameLess, seeded with TComponent and its integer Tag
 * property. Register accepts a class only when its parent is already known. Chain walks parent
 * names upward from a class and returns them root first.
 */
#include "platform/TClassRegistry.h"

#include <algorithm>

TClassRegistry::TClassRegistry()
{
    TClassInfo component;
    component.name = "TComponent";
    // An empty parent marks the root, where Chain stops.
    component.parent.clear();
    component.properties.push_back(Published::Integer<TComponent>(
        "Tag", [](const TComponent& c) { return static_cast<int>(c.Tag()); },
        [](TComponent& c, int tag) { c.SetTag(tag); }, 0));
    classes_.emplace(component.name, std::move(component));
}

bool TClassRegistry::Register(TClassInfo info)
{
    // TComponent itself cannot be replaced, and an unnamed class or one with an unknown parent is
    // refused.
    if (info.name.empty() || SameFormName(info.name, "TComponent") || !Find(info.parent))
        return false;
    const std::string name = info.name;
    classes_.insert_or_assign(name, std::move(info));
    return true;
}

const TClassInfo* TClassRegistry::Find(std::string_view name) const
{
    const auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : &it->second;
}

std::vector<const TClassInfo*> TClassRegistry::Chain(std::string_view name) const
{
    std::vector<const TClassInfo*> chain;
    for (const TClassInfo* info = Find(name); info; info = info->parent.empty() ? nullptr : Find(info->parent)) {
        // Registering a class again under a new parent could close a loop.
        if (std::find(chain.begin(), chain.end(), info) != chain.end())
            return {};
        chain.push_back(info);
    }
    // The walk collects the class first. For C derived from B derived from TComponent, it gives C,
    // B, TComponent, and reversing returns TComponent, B, C.
    std::reverse(chain.begin(), chain.end());
    return chain;
}
