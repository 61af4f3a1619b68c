/*
 * Lends an image's pixels to SDL as a surface, without copying them.
 */
#pragma once

#include "framework/graphics/image/image.h"
#include "framework/util/handle.h"

#include <SDL_surface.h>

using SurfaceHandle = stdext::unique_handle<SDL_Surface, SDL_FreeSurface>;

/// A surface that borrows the pixels of a four-channel image.
inline SurfaceHandle borrowAsSurface(Image& image)
{
    // The surface does not own the pixels, so the image must outlive it. Rows are packed: 32
    // pixels take 128 bytes.
    return SurfaceHandle(SDL_CreateRGBSurfaceWithFormatFrom(image.getPixels().data(), image.getWidth(),
                                                            image.getHeight(), 32, image.getWidth() * 4,
                                                            SDL_PIXELFORMAT_RGBA32));
}
