// The stored form of components as a tree, independent of its text or binary
// spelling: objects with their class, name, property values and children.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TFormValue {
    enum class TKind { Integer, Float, String, Identifier, Set, List };

    TKind kind = TKind::Integer;
    std::int64_t integer = 0;
    double number = 0;
    // String: the text (UTF-8); Identifier: the name (True, False and nil included).
    std::string text;
    std::vector<std::string> set;
    std::vector<TFormValue> list;

    static TFormValue Integer(std::int64_t v);
    static TFormValue Float(double v);
    static TFormValue String(std::string v);
    static TFormValue Identifier(std::string v);
    static TFormValue Boolean(bool v);
    static TFormValue Nil();
    static TFormValue Set(std::vector<std::string> members);
    static TFormValue List(std::vector<TFormValue> items);

    bool IsIdentifier(std::string_view name) const;
    // A number of either kind, as a double.
    bool AsNumber(double& v) const;

    friend bool operator==(const TFormValue& a, const TFormValue& b);
};

struct TFormProperty {
    std::string name;
    TFormValue value;
    friend bool operator==(const TFormProperty&, const TFormProperty&) = default;
};

struct TFormObject {
    std::string className;
    std::string name;
    std::vector<TFormProperty> properties;
    std::vector<TFormObject> children;
    friend bool operator==(const TFormObject&, const TFormObject&) = default;
};

// Names in forms compare without regard to case, as the toolkit's do.
bool SameFormName(std::string_view a, std::string_view b);
// The character of Unicode code point `code` (at most 0x10FFFF) as UTF-8.
std::string CharacterText(std::uint32_t code);

// Orders names without regard to case, for maps keyed by name.
struct TNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};
