// A picture library that describes its pictures wrongly, for the loader's
// guards: picture 1 has no width, 2 no pixels, 3 is absurdly wide; 4 is a
// sound 2 x 1 bitmap.
#include "platform/ResourceLibraryAbi.h"

#include <cstdint>

namespace {
constexpr std::uint8_t Pixels[] = {255, 0, 0, 255, 0, 0, 255, 128};
}

extern "C" __attribute__((visibility("default"))) int VqpLoadPicture(std::uint32_t kind,
                                                                     std::uint32_t id,
                                                                     VqpPicture* picture)
{
    if (kind != VQP_PICTURE_BITMAP)
        return 0;
    switch (id) {
    case 1:
        *picture = {0, 1, Pixels};
        return 1;
    case 2:
        *picture = {2, 1, nullptr};
        return 1;
    case 3:
        *picture = {5000, 1, Pixels};
        return 1;
    case 4:
        *picture = {2, 1, Pixels};
        return 1;
    default:
        return 0;
    }
}
