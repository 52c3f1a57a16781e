// The interface texts built into the program, for a language library that is
// missing or lacks a text: English for the command-line tool's messages, the
// windows' own Italian design texts for the configuration program.
#pragma once

#include <string>

enum class TBuiltInLanguage { English, Italian };

// Which built-in texts BuiltInText gives; English until a client chooses.
void SetBuiltInLanguage(TBuiltInLanguage language);

// Text `n` in the chosen built-in language; empty for a number that has none.
std::string BuiltInText(int n);
