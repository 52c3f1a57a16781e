// Pictures of the resource library as Qt pixmaps.
#pragma once

#include <QPixmap>

#include <cstdint>

class TDynamicLibrary;

// Null when the library is not loaded or lacks the picture.
QPixmap LoadBitmapPixmap(const TDynamicLibrary* library, std::uint32_t id);
QPixmap LoadIconPixmap(const TDynamicLibrary* library, std::uint32_t id);
