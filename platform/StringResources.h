// Texts of a language library's string table (platform/ResourceLibraryAbi.h),
// fetched as 8-bit text (UTF-8) or as UTF-16 into a caller's buffer.
#pragma once

#include <cstdint>

class TDynamicLibrary;

// Copies text `id` of the library's table into `buffer`: at most
// `bufferMax` - 1 characters, never a part of one, then a terminator. Returns
// the number of units copied; 0 when the text is missing or empty, or when
// no library is loaded.
int LoadStringA(const TDynamicLibrary* module, std::uint32_t id, char* buffer, int bufferMax);
int LoadStringW(const TDynamicLibrary* module, std::uint32_t id, char16_t* buffer, int bufferMax);
