/*
 * Copies pixels out of OpenGL on the calling thread and leaves the slower flipping and PNG
 * encoding to a pool task that owns the image.
 */
#include "framework/graphics/gl/screenshot.h"

#include "framework/core/logger.h"
#include "framework/core/thread_pool.h"
#include "framework/graphics/gl/opengl.h"
#include "framework/graphics/image/image.h"

ImagePtr readPixels(const Rect& area)
{
    auto image = std::make_shared<Image>(area.size());
    // At four bytes per pixel, rows of any width meet OpenGL's default pack alignment of 4 without
    // padding.
    glReadPixels(area.left(), area.top(), image->getWidth(), image->getHeight(), GL_RGBA, GL_UNSIGNED_BYTE,
                 image->getPixels().data());
    return image;
}

void saveScreenshot(ImagePtr pixels, std::string file, std::string errorPrefix)
{
    g_threadPool.detach([image = std::move(pixels), file = std::move(file), errorPrefix = std::move(errorPrefix)] {
        try {
            image->flipVertically();
            std::vector<uint8_t>& bytes = image->getPixels();
            // Alpha is the last byte of each pixel: 3, 7, 11 and so on.
            for (std::size_t alpha = 3; alpha < bytes.size(); alpha += 4)
                bytes[alpha] = 255;
            image->savePNG(file);
        } catch (const std::exception& error) {
            g_logger.error("{}{}", errorPrefix, error.what());
        }
    });
}
