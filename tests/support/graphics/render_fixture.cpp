/*
 * Draws with real OpenGL and hands the result back as a picture that tests can measure. A frame is
 * recorded into a pool, the pools are executed into an off-screen frame buffer, and its pixels are
 * read back, turned upright and made opaque before a Shot wraps them. Image makers and a PNG
 * encoder stand beside this. The context starts and ends global managers, so their order matters.
 */
#include "support/graphics/render_fixture.h"

#include "framework/graphics/draw/draw_pool.h"
#include "framework/graphics/gl/frame_buffer.h"
#include "framework/graphics/gl/painter.h"
#include "framework/graphics/gl/screenshot.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image/image.h"
#include "framework/graphics/shader/shader_manager.h"
#include "framework/graphics/texture/texture_manager.h"
#include "framework/util/exception.h"
#include "framework/window/platform_window.h"
#include "support/util/files.h"

#include <GL/glew.h>
#include <png.h>

#include <cstring>

namespace {

// Rect's right and bottom are the last pixels inside it, hence the inclusive loops.
void fill(Image& image, const Rect& area, const Color& color)
{
    const uint32_t bytes = color.packed();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            std::memcpy(image.getPixel(x, y), &bytes, sizeof bytes);
    }
}

} // namespace

std::ostream& operator<<(std::ostream& out, const Rgba& pixel)
{
    return out << fmt::format("rgba({}, {}, {}, {})", pixel.r, pixel.g, pixel.b, pixel.a);
}

testing::AssertionResult isNear(const Rgba& actual, const Rgba& expected, int tolerance)
{
    // The worst channel decides: 126 against 128 passes with a tolerance of 2, and 125 does not,
    // however well the others match.
    const int distance = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
                                   std::abs(actual.b - expected.b), std::abs(actual.a - expected.a)});
    return testing::AssertionResult(distance <= tolerance) << actual << " against " << expected;
}

Rgba Shot::at(int x, int y) const
{
    if (!Rect(0, 0, getSize()).contains(Point(x, y)))
        throw stdext::exception("({}, {}) is outside the screen", x, y);
    const uint8_t* pixel = m_image->getPixel(x, y);
    // Alpha is left out and so becomes 255. A colour with any other alpha therefore matches
    // nothing in boundsOf, nor in count.
    return {pixel[0], pixel[1], pixel[2]};
}

Rect Shot::boundsOf(const Rgba& color) const
{
    Rect bounds;
    for (int y = 0; y < m_image->getHeight(); ++y) {
        for (int x = 0; x < m_image->getWidth(); ++x) {
            if (at(x, y) == color)
                bounds = bounds.isValid() ? bounds.united({x, y, 1, 1}) : Rect(x, y, 1, 1);
        }
    }
    return bounds;
}

int Shot::count(const Rgba& color) const
{
    const std::vector<uint8_t>& bytes = m_image->getPixels();
    int found = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 4)
        found += Rgba(bytes[i], bytes[i + 1], bytes[i + 2]) == color ? 1 : 0;
    return found;
}

Size Shot::getSize() const
{
    return m_image->getSize();
}

bool Shot::operator==(const Shot& other) const
{
    // The sizes have to be compared too, since 2 x 8 and 4 x 4 pixels fill the same number of
    // bytes.
    return getSize() == other.getSize() && m_image->getPixels() == other.m_image->getPixels();
}

void Shot::savePng(const std::string& path) const
{
    writeRealFile(path, encodePng(*m_image));
}

ImagePtr makeImage(const Size& size, const Color& color)
{
    auto image = std::make_shared<Image>(size);
    fill(*image, {0, 0, size}, color);
    return image;
}

ImagePtr makeQuarteredImage(const Size& size)
{
    // Later fills cover earlier ones: green takes the top half, blue the left half with the
    // corner, and red the corner last.
    const Size half = size / 2;
    ImagePtr image = makeImage(size, Color::white);
    fill(*image, {0, 0, size.width(), half.height()}, Color::green);
    fill(*image, {0, 0, half.width(), size.height()}, Color::blue);
    fill(*image, {0, 0, half}, Color::red);
    return image;
}

std::string encodePng(const Image& image)
{
    png_image png{.version = PNG_IMAGE_VERSION,
                  .width = static_cast<png_uint_32>(image.getWidth()),
                  .height = static_cast<png_uint_32>(image.getHeight()),
                  .format = PNG_FORMAT_RGBA};
    // This is an upper bound for the buffer. The write sets the size to the bytes it used, and the
    // string is cut to that.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    std::string bytes(size, '\0');
    if (png_image_write_to_memory(&png, bytes.data(), &size, 0, image.getPixels().data(), 0, nullptr) == 0)
        throw stdext::exception("cannot encode the image: {}", png.message);
    bytes.resize(size);
    return bytes;
}

RenderContext::RenderContext(const Size& screenSize, const DrawPoolManager::AtlasSizes& atlasSizes)
{
    g_window.init();
    g_graphics.init(screenSize);
    g_drawPool.init(atlasSizes);
    // An off-screen target stands for the window, whose pixels are undefined while it is hidden or covered.
    m_screen = std::make_shared<FrameBuffer>(FrameBuffer::Options{});
    resize(screenSize);
}

RenderContext::~RenderContext()
{
    // Members die after this body, when the window and its OpenGL context are already gone, so the
    // frame buffer has to be dropped here first.
    m_screen.reset();
    g_drawPool.terminate();
    g_shaders.terminate();
    g_textures.terminate();
    g_graphics.terminate();
    g_window.terminate();
}

void RenderContext::resize(const Size& screenSize)
{
    // The viewport and the off-screen target must agree, because present() reads back an area of
    // the viewport's size.
    g_graphics.setViewportSize(screenSize);
    m_screen->resize(screenSize);
    g_drawPool.get(DrawPoolType::FOREGROUND)->resize(screenSize);
}

Shot RenderContext::render(const std::function<void()>& draw, DrawPoolType type)
{
    DrawPool& pool = *g_drawPool.get(type);
    // A frame buffer without a texture has no size yet and takes the viewport's. One that has a
    // texture keeps its size.
    if (pool.getFrameBuffer() && !pool.getFrameBuffer()->getTexture())
        pool.resize(g_graphics.getViewportSize());
    pool.repaint();
    g_drawPool.preDraw(type, draw);
    return present();
}

Shot RenderContext::present()
{
    // Posted work runs before the draw, so its effects can show in this frame. The pixels are read
    // while the target is still bound.
    g_mainThreadDispatcher.poll();
    m_screen->bind();
    g_drawPool.draw();
    const ImagePtr image = readPixels({0, 0, g_graphics.getViewportSize()});
    m_screen->release();
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});

    // OpenGL's first row is the bottom one, while a Shot counts from the top. Blending leaves
    // varied alpha in the target, which would upset the byte comparison of two shots.
    image->flipVertically();
    std::vector<uint8_t>& bytes = image->getPixels();
    for (std::size_t alpha = 3; alpha < bytes.size(); alpha += 4)
        bytes[alpha] = 255;
    return Shot(image);
}
