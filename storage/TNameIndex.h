// Hashed lookup of the first position that holds a name, with or without
// regard to letter case. Positions are added in list order.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class TNameIndex {
public:
    bool CaseSensitive() const { return caseSensitive_; }
    // Empties the index, which the owner then fills again.
    void Reset(bool caseSensitive);
    // Keeps the position already known for the name, which comes earlier.
    void Add(std::string_view name, std::size_t position);
    std::optional<std::size_t> Find(std::string_view name) const;

private:
    std::string Key(std::string_view name) const;

    std::unordered_map<std::string, std::size_t> first_;
    bool caseSensitive_ = false;
};
