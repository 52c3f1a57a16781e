/*
 * Turns bitmap and icon resources loaded from a library into Qt pixmaps, through an RGBA pixel
 * buffer that a QImage views in place.
 */
#include "app/Pictures.h"

#include "platform/PictureResources.h"

#include <QImage>

namespace {

QPixmap ToPixmap(const TPicture& picture)
{
    // Rows are packed at four bytes per pixel, so the stride is Width*4: a 10-pixel-wide picture
    // has 40-byte rows.
    const QImage image(picture.Rgba.data(), picture.Width, picture.Height, picture.Width * 4,
                       QImage::Format_RGBA8888);
    // fromImage copies the pixels, so the picture may go.
    return QPixmap::fromImage(image);
}

} // namespace

QPixmap LoadBitmapPixmap(const TDynamicLibrary* library, std::uint32_t id)
{
    TPicture picture;
    // The picture must stay alive until ToPixmap returns, because the QImage only points into its
    // buffer.
    return LoadBitmapResource(library, id, picture) ? ToPixmap(picture) : QPixmap();
}

QPixmap LoadIconPixmap(const TDynamicLibrary* library, std::uint32_t id)
{
    TPicture picture;
    return LoadIconResource(library, id, picture) ? ToPixmap(picture) : QPixmap();
}
