// The component classes that stored forms may name: how to create each one
// and its published properties, with the class it derives from.
#pragma once

#include "platform/FormValue.h"
#include "platform/PropertyTable.h"
#include "platform/TComponent.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct TClassInfo {
    std::string name;
    // The class it derives from; every chain ends at "TComponent".
    std::string parent = "TComponent";
    // Empty for abstract classes, which forms cannot create.
    std::function<TComponent*(TComponent* owner)> create;
    std::vector<TPropertyInfo> properties;
    std::vector<TDefinedProperty> defined;
};

class TClassRegistry {
public:
    // Knows "TComponent" with its Tag.
    TClassRegistry();

    // False when the parent is unknown. Registering a name again replaces it.
    bool Register(TClassInfo info);
    const TClassInfo* Find(std::string_view name) const;
    // The class and its ancestors, "TComponent" first; empty when unknown.
    std::vector<const TClassInfo*> Chain(std::string_view name) const;

private:
    std::map<std::string, TClassInfo, TNameLess> classes_;
};
