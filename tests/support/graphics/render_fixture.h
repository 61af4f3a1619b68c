#pragma once

#include "framework/graphics/draw/draw_pool_manager.h"
#include "support/core/running_dispatchers.h"

#include <gtest/gtest.h>

#include <iosfwd>

/// A pixel as the tests state and print it.
struct Rgba {
    constexpr Rgba(int red, int green, int blue, int alpha = 255) : r(red), g(green), b(blue), a(alpha) {}
    constexpr Rgba(Color color) : Rgba(color.r(), color.g(), color.b(), color.a()) {}
    friend bool operator==(const Rgba&, const Rgba&) = default;

    int r, g, b, a;
};
std::ostream& operator<<(std::ostream& out, const Rgba& pixel);

/// For blended pixels, which drivers round in their own ways: `EXPECT_TRUE(isNear(shot.at(1, 1), {128, 0, 0}))`.
testing::AssertionResult isNear(const Rgba& actual, const Rgba& expected, int tolerance = 2);

/// What a frame looked like: opaque, and black where nothing was drawn.
class Shot {
public:
    explicit Shot(ImagePtr image) : m_image(std::move(image)) {}

    Rgba at(int x, int y) const;
    Rgba at(const Point& point) const { return at(point.x, point.y); }
    /// The smallest rectangle around all pixels of the colour; invalid when there is none.
    Rect boundsOf(const Rgba& color) const;
    int count(const Rgba& color) const;
    Size getSize() const;
    bool operator==(const Shot& other) const;

    /// Takes a real path.
    void savePng(const std::string& path) const;

private:
    ImagePtr m_image;
};

ImagePtr makeImage(const Size& size, const Color& color);
/// Red and green quarters above blue and white ones.
ImagePtr makeQuarteredImage(const Size& size);
/// The bytes of a PNG file.
std::string encodePng(const Image& image);

/// Real OpenGL in a hidden window of the display that DISPLAY names, with the painter and the five pools. The test's
/// thread both records and executes. The dispatchers must be running.
class RenderContext {
public:
    explicit RenderContext(const Size& screenSize = {256, 256},
                           const DrawPoolManager::AtlasSizes& atlasSizes = {.map = 512, .foreground = 512});
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    /// Resizes the screen and the FOREGROUND pool.
    void resize(const Size& screenSize);
    /// Records one frame of a pool, even if it equals the last, and presents it. Other pools keep their last frames.
    /// MAP's frame buffer gets the size of the screen unless it has one.
    Shot render(const std::function<void()>& draw, DrawPoolType type = DrawPoolType::FOREGROUND);
    /// What one turn of the main loop shows: runs the posted work, executes the pools and reads the screen back.
    Shot present();

private:
    FrameBufferPtr m_screen;
};

class RenderTest : public testing::Test {
protected:
    Shot render(const std::function<void()>& draw, DrawPoolType type = DrawPoolType::FOREGROUND)
    {
        return context.render(draw, type);
    }
    Shot present() { return context.present(); }

    RunningDispatchers dispatchers;
    RenderContext context;
};
