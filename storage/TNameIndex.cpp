/*
 * Keys a hash map by the name as given or, when case is ignored, by its FoldedName form, so that
 * Add and Find always compare names under the same rule.
 */
#include "storage/TNameIndex.h"

#include "storage/TextRules.h"

void TNameIndex::Reset(bool caseSensitive)
{
    first_.clear();
    caseSensitive_ = caseSensitive;
}

void TNameIndex::Add(std::string_view name, std::size_t position)
{
    first_.try_emplace(Key(name), position);
}

std::optional<std::size_t> TNameIndex::Find(std::string_view name) const
{
    const auto found = first_.find(Key(name));
    if (found == first_.end())
        return std::nullopt;
    return found->second;
}

std::string TNameIndex::Key(std::string_view name) const
{
    return caseSensitive_ ? std::string(name) : FoldedName(name);
}
