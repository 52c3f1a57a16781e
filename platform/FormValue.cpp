/*
 * Builds and compares form values: each factory sets the kind and the one field that kind uses.
 * Equality looks only at that field, comparing identifiers and set members case-insensitively and
 * strings exactly. SameFormName and TNameLess give the case-free equality and order used for
 * names. CharacterText encodes a code point through UTF-16.
 */
#include "platform/FormValue.h"

#include "platform/WideString.h"

#include <algorithm>
#include <cctype>

TFormValue TFormValue::Integer(std::int64_t v)
{
    TFormValue f;
    f.kind = TKind::Integer;
    f.integer = v;
    return f;
}

TFormValue TFormValue::Float(double v)
{
    TFormValue f;
    f.kind = TKind::Float;
    f.number = v;
    return f;
}

TFormValue TFormValue::String(std::string v)
{
    TFormValue f;
    f.kind = TKind::String;
    f.text = std::move(v);
    return f;
}

TFormValue TFormValue::Identifier(std::string v)
{
    TFormValue f;
    f.kind = TKind::Identifier;
    f.text = std::move(v);
    return f;
}

TFormValue TFormValue::Boolean(bool v)
{
    // Booleans are identifiers, so True equals an identifier spelled true.
    return Identifier(v ? "True" : "False");
}

TFormValue TFormValue::Nil()
{
    return Identifier("nil");
}

TFormValue TFormValue::Set(std::vector<std::string> members)
{
    TFormValue f;
    f.kind = TKind::Set;
    f.set = std::move(members);
    return f;
}

TFormValue TFormValue::List(std::vector<TFormValue> items)
{
    TFormValue f;
    f.kind = TKind::List;
    f.list = std::move(items);
    return f;
}

bool TFormValue::IsIdentifier(std::string_view name) const
{
    return kind == TKind::Identifier && SameFormName(text, name);
}

bool TFormValue::AsNumber(double& v) const
{
    if (kind == TKind::Float) {
        v = number;
        return true;
    }
    if (kind == TKind::Integer) {
        // An integer above 2^53 can lose precision here.
        v = static_cast<double>(integer);
        return true;
    }
    return false;
}

bool operator==(const TFormValue& a, const TFormValue& b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case TFormValue::TKind::Integer: return a.integer == b.integer;
    // NaN never equals itself, so a NaN value is never left out as a default.
    case TFormValue::TKind::Float: return a.number == b.number;
    case TFormValue::TKind::String: return a.text == b.text;
    case TFormValue::TKind::Identifier: return SameFormName(a.text, b.text);
    case TFormValue::TKind::Set:
        // Set members are compared in order, so the same members in a different order are unequal.
        return std::equal(a.set.begin(), a.set.end(), b.set.begin(), b.set.end(),
                          [](const std::string& x, const std::string& y) { return SameFormName(x, y); });
    case TFormValue::TKind::List: return a.list == b.list;
    }
    return false;
}

bool SameFormName(std::string_view a, std::string_view b)
{
    // The four-iterator std::equal also requires equal lengths.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string CharacterText(std::uint32_t code)
{
    std::u16string units;
    if (code >= 0x10000) {
        code -= 0x10000;
        // For example, U+1F600 becomes 0xF600 and then the pair 0xD83D, 0xDE00.
        units = {static_cast<char16_t>(0xD800 + (code >> 10)), static_cast<char16_t>(0xDC00 + (code & 0x3FF))};
    } else {
        units = {static_cast<char16_t>(code)};
    }
    return WideToUtf8(units);
}

bool TNameLess::operator()(std::string_view a, std::string_view b) const
{
    // std::tolower follows the current C locale.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}
