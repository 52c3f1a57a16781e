// Text rules shared by the INI text, the settings store and the registry
// data: what a blank is and how names compare without regard to case.
#pragma once

#include <string>
#include <string_view>

// Without the blanks and control characters (every byte up to the space) at both ends.
std::string_view TrimmedText(std::string_view text);
// ASCII letters folded to lower case; every other byte stays as it is.
char FoldedAscii(char c);
// Names compare without regard to case by folding ASCII letters; every other
// byte compares as it is.
std::string FoldedName(std::string_view name);
bool SameName(std::string_view a, std::string_view b);
