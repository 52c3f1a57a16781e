// Pictures of the resource library (platform/ResourceLibraryAbi.h): the
// application icon, the about-box picture and the language-button glyphs.
#pragma once

#include <cstdint>
#include <vector>

class TDynamicLibrary;

// 8-bit red, green, blue and alpha per pixel, rows top to bottom.
struct TPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba;
};

// Copies the picture out of the library, so it outlives the library. False,
// with `picture` untouched, when no library is loaded, it lacks the picture
// or describes it implausibly.
bool LoadIconResource(const TDynamicLibrary* module, std::uint32_t id, TPicture& picture);
bool LoadBitmapResource(const TDynamicLibrary* module, std::uint32_t id, TPicture& picture);
