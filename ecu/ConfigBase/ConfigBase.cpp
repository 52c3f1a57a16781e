// The resource library: the application icon, the about-box picture and the
// language buttons' glyphs (platform/ResourceLibraryAbi.h).
#include "platform/ResourceLibraryAbi.h"

#include <cstdint>
#include <type_traits>

namespace {

// One picture of the table in Pictures.inc, which MakePictures writes: the kind and id a caller
// asks by, the size in pixels, and width × height pixels of four bytes each (r, g, b, a), row by
// row from the top.
struct TPictureEntry {
    std::uint32_t kind;
    std::uint32_t id;
    std::uint32_t width;
    std::uint32_t height;
    const std::uint8_t* rgba;
};

#include "Pictures.inc"

} // namespace

// Scans Pictures in order and takes the first entry whose kind and id both match, copying its size
// and pixel pointer into *picture and returning 1. Returns 0 for a null picture or no match, with
// *picture left as it was.
extern "C" __attribute__((visibility("default"))) int VqpLoadPicture(std::uint32_t kind,
                                                                     std::uint32_t id,
                                                                     VqpPicture* picture)
{
    if (!picture)
        return 0;
    for (const TPictureEntry& entry : Pictures)
        if (entry.kind == kind && entry.id == id) {
            *picture = {entry.width, entry.height, entry.rgba};
            return 1;
        }
    return 0;
}

// Breaks the build if this function's signature stops matching TVqpLoadPicture from the ABI
// header.
static_assert(std::is_same_v<decltype(&VqpLoadPicture), TVqpLoadPicture>);
