// The named methods of a form's root that the stored form's events refer to
// ("OnSetData = TIPO_ACCENSIONESetData"). A handler bound from the table keeps
// its name, so a component's events can be written back by name.
#pragma once

#include "platform/FormValue.h"

#include <any>
#include <functional>
#include <map>
#include <string>
#include <utility>

// The callable that an event holds when it was bound by name.
template <class Sig>
struct TNamedMethod;

template <class R, class... Args>
struct TNamedMethod<R(Args...)> {
    std::string name;
    std::function<R(Args...)> method;
    R operator()(Args... args) const { return method(std::forward<Args>(args)...); }
};

// The name of the method an event was bound to, or empty.
template <class Sig>
std::string MethodName(const std::function<Sig>& event)
{
    const auto* named = event.template target<TNamedMethod<Sig>>();
    return named ? named->name : std::string();
}

class TMethodTable {
public:
    template <class Sig>
    void Add(std::string name, std::function<Sig> method)
    {
        methods_[name] = TNamedMethod<Sig>{name, std::move(method)};
    }

    // The method of that name and signature, wrapped to keep its name; empty
    // when there is none.
    template <class Sig>
    std::function<Sig> Find(const std::string& name) const
    {
        const auto it = methods_.find(name);
        if (it == methods_.end())
            return {};
        const auto* named = std::any_cast<TNamedMethod<Sig>>(&it->second);
        if (!named)
            return {};
        return *named;
    }

private:
    std::map<std::string, std::any, TNameLess> methods_;
};
