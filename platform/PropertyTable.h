// Published properties of a component class, declared once as a table of
// name, getter and setter in declaration order; the stored-form reader and
// writer use nothing else.
#pragma once

#include "platform/FormValue.h"
#include "platform/TComponent.h"
#include "platform/TMethodTable.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

enum class TPropertyKind {
    Value,     // a number, string, boolean or enumeration
    Reference, // another component, named in the form and resolved after reading
    Event,     // a method of the form's root, named in the form
};

struct TPropertyInfo {
    std::string name;
    TPropertyKind kind = TPropertyKind::Value;
    // The value the writer leaves out; none: always written.
    std::optional<TFormValue> defaultValue;
    // When set, the value left out for this component instead (none: always
    // written), for a default that follows other properties.
    std::function<std::optional<TFormValue>(const TComponent&)> defaultFor;
    // False: accepted when read, never written (carried by a defined property).
    bool stored = true;

    // Value: the setter answers false for a value of the wrong kind; a value it
    // ignores (as setters do with invalid values) still counts as read.
    std::function<TFormValue(const TComponent&)> get;
    std::function<bool(TComponent&, const TFormValue&)> set;
    // Reference: the setter answers false for a component of the wrong class.
    std::function<TComponent*(const TComponent&)> getReference;
    std::function<bool(TComponent&, TComponent*)> setReference;
    // Event: the name of the bound method, empty when none (or not bound by name).
    std::function<std::string(const TComponent&)> getMethod;
    std::function<bool(TComponent&, const std::string&, const TMethodTable&)> setMethod;
};

// A property with a form of its own (Coeffs, ConversionTable), read and
// written after the published ones, always written.
struct TDefinedProperty {
    std::string name;
    std::function<bool(TComponent&, const TFormValue&)> read;
    std::function<TFormValue(const TComponent&)> write;
};

// Builders of table rows from a class's getters and setters. The component
// handed to a row is always of class C: rows are only applied to components
// whose class is C or derived from it.
namespace Published {

template <class C>
TPropertyInfo Integer(std::string name, std::function<int(const C&)> get, std::function<void(C&, int)> set,
                      std::optional<int> defaultValue)
{
    TPropertyInfo p;
    p.name = std::move(name);
    if (defaultValue)
        p.defaultValue = TFormValue::Integer(*defaultValue);
    p.get = [get](const TComponent& c) { return TFormValue::Integer(get(static_cast<const C&>(c))); };
    p.set = [set](TComponent& c, const TFormValue& v) {
        if (v.kind != TFormValue::TKind::Integer || v.integer < std::numeric_limits<int>::min()
            || v.integer > std::numeric_limits<int>::max())
            return false;
        set(static_cast<C&>(c), static_cast<int>(v.integer));
        return true;
    };
    return p;
}

template <class C>
TPropertyInfo Boolean(std::string name, std::function<bool(const C&)> get, std::function<void(C&, bool)> set,
                      bool defaultValue)
{
    TPropertyInfo p;
    p.name = std::move(name);
    p.defaultValue = TFormValue::Boolean(defaultValue);
    p.get = [get](const TComponent& c) { return TFormValue::Boolean(get(static_cast<const C&>(c))); };
    p.set = [set](TComponent& c, const TFormValue& v) {
        if (!v.IsIdentifier("True") && !v.IsIdentifier("False"))
            return false;
        set(static_cast<C&>(c), v.IsIdentifier("True"));
        return true;
    };
    return p;
}

template <class C>
TPropertyInfo Float(std::string name, std::function<double(const C&)> get, std::function<void(C&, double)> set,
                    std::optional<double> defaultValue)
{
    TPropertyInfo p;
    p.name = std::move(name);
    if (defaultValue)
        p.defaultValue = TFormValue::Float(*defaultValue);
    p.get = [get](const TComponent& c) { return TFormValue::Float(get(static_cast<const C&>(c))); };
    p.set = [set](TComponent& c, const TFormValue& v) {
        double number = 0;
        if (!v.AsNumber(number))
            return false;
        set(static_cast<C&>(c), number);
        return true;
    };
    return p;
}

template <class C>
TPropertyInfo String(std::string name, std::function<std::string(const C&)> get,
                     std::function<void(C&, std::string)> set, std::optional<std::string> defaultValue)
{
    TPropertyInfo p;
    p.name = std::move(name);
    if (defaultValue)
        p.defaultValue = TFormValue::String(*defaultValue);
    p.get = [get](const TComponent& c) { return TFormValue::String(get(static_cast<const C&>(c))); };
    p.set = [set](TComponent& c, const TFormValue& v) {
        if (v.kind != TFormValue::TKind::String)
            return false;
        set(static_cast<C&>(c), v.text);
        return true;
    };
    return p;
}

// An enumeration stored by the names of its values, `names[i]` for value i.
template <class C, class E>
TPropertyInfo Enumeration(std::string name, std::vector<std::string> names, std::function<E(const C&)> get,
                          std::function<void(C&, E)> set, E defaultValue)
{
    TPropertyInfo p;
    p.name = std::move(name);
    p.defaultValue = TFormValue::Identifier(names[static_cast<std::size_t>(defaultValue)]);
    p.get = [get, names](const TComponent& c) {
        const auto index = static_cast<std::size_t>(get(static_cast<const C&>(c)));
        return TFormValue::Identifier(index < names.size() ? names[index] : std::to_string(index));
    };
    p.set = [set, names](TComponent& c, const TFormValue& v) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (v.IsIdentifier(names[i])) {
                set(static_cast<C&>(c), static_cast<E>(i));
                return true;
            }
        return false;
    };
    return p;
}

// A reference to a component of class R (or derived from it).
template <class C, class R>
TPropertyInfo Reference(std::string name, std::function<R*(const C&)> get, std::function<void(C&, R*)> set)
{
    TPropertyInfo p;
    p.name = std::move(name);
    p.kind = TPropertyKind::Reference;
    p.getReference = [get](const TComponent& c) -> TComponent* { return get(static_cast<const C&>(c)); };
    p.setReference = [set](TComponent& c, TComponent* target) {
        R* typed = dynamic_cast<R*>(target);
        if (target && !typed)
            return false;
        set(static_cast<C&>(c), typed);
        return true;
    };
    return p;
}

// An event held in a std::function member of C.
template <class C, class Sig>
TPropertyInfo Event(std::string name, std::function<Sig> C::*member)
{
    TPropertyInfo p;
    p.name = std::move(name);
    p.kind = TPropertyKind::Event;
    p.getMethod = [member](const TComponent& c) { return MethodName(static_cast<const C&>(c).*member); };
    p.setMethod = [member](TComponent& c, const std::string& method, const TMethodTable& methods) {
        std::function<Sig> found = methods.Find<Sig>(method);
        if (!found)
            return false;
        static_cast<C&>(c).*member = std::move(found);
        return true;
    };
    return p;
}

} // namespace Published
