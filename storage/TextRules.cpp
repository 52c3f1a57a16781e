/*
 * Trims every byte up to the space from both ends, and folds or compares names by lowering ASCII A
 * to Z only.
 */
#include "storage/TextRules.h"

#include <algorithm>

namespace {

bool IsBlank(char c)
{
    // The cast keeps bytes above 127 non-blank where char is signed; a UTF-8 lead byte would
    // otherwise be negative and trimmed away.
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

std::string_view TrimmedText(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char FoldedAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string FoldedName(std::string_view name)
{
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldedAscii);
    return folded;
}

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldedAscii(x) == FoldedAscii(y); });
}
