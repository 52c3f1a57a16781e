// Numbers as scripts and spreadsheets read them: '.' whatever the locale,
// and "n/a" for a reading that has no value.
#pragma once

#include <string>

// 15 significant digits, as configuration files hold them.
std::string NumberText(double value);
// The number, or "n/a" for a conversion sentinel (a code with no value).
std::string ReadingText(double value);
