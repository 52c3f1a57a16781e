// Text rules shared by the INI classes.
#pragma once

#include <string>
#include <string_view>

// Without the blanks and control characters (every byte up to the space) at both ends.
std::string_view TrimmedIniText(std::string_view text);
// Names compare without regard to case by folding ASCII letters; every other
// byte compares as it is.
std::string FoldedName(std::string_view name);
bool SameName(std::string_view a, std::string_view b);
