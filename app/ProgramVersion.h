// The program's version as the build records it; tests replace it.
#pragma once

#include <functional>
#include <string>

// Empty when the program carries no version.
std::string ProgramVersion();
// Replaces the source of ProgramVersion; an empty function puts back the build's.
void SetProgramVersionSource(std::function<std::string()> source);
