/*
 * Reads pictures out of the resource library by looking up its VqpLoadPicture export on each call;
 * icons and bitmaps differ only in the kind passed. The pixels are copied into the caller's
 * TPicture, so the result stays valid after the library is unloaded.
 */
#include "platform/PictureResources.h"

#include "platform/DynamicLibrary.h"
#include "platform/ResourceLibraryAbi.h"

namespace {

// Larger than any picture a window shows; guards against a library that
// reports nonsense sizes.
constexpr std::uint32_t MaxSide = 4096;

bool LoadPicture(const TDynamicLibrary* module, std::uint32_t kind, std::uint32_t id,
                 TPicture& picture)
{
    if (!module || !module->IsLoaded())
        return false;
    const auto load = module->Function<TVqpLoadPicture>("VqpLoadPicture");
    if (!load)
        return false;
    VqpPicture found{};
    if (!load(kind, id, &found) || !found.rgba || found.width == 0 || found.height == 0
        || found.width > MaxSide || found.height > MaxSide)
        return false;
    // Four bytes per pixel; the MaxSide check keeps this at most 4096 × 4096 × 4 = 67,108,864
    // bytes.
    const std::size_t bytes = std::size_t{found.width} * found.height * 4;
    picture.Width = static_cast<int>(found.width);
    picture.Height = static_cast<int>(found.height);
    picture.Rgba.assign(found.rgba, found.rgba + bytes);
    return true;
}

} // namespace

bool LoadIconResource(const TDynamicLibrary* module, std::uint32_t id, TPicture& picture)
{
    return LoadPicture(module, VQP_PICTURE_ICON, id, picture);
}

bool LoadBitmapResource(const TDynamicLibrary* module, std::uint32_t id, TPicture& picture)
{
    return LoadPicture(module, VQP_PICTURE_BITMAP, id, picture);
}
