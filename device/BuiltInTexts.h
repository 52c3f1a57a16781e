// The English interface texts built into the program, for a language library
// that is missing or lacks a text.
#pragma once

#include <string>

// Text `n` in English; empty for a number that has none.
std::string BuiltInText(int n);
