/*
 * Draws textures into small frames and reads single pixels back, to check uploads, animation
 * timing and the texture manager's cache. A fixture supplies a clock that the tests move by hand,
 * mounted files and a captured log; its helpers turn a texture into a frame or a colour. The tests
 * that depend on time advance the clock first, then update or poll, and then draw to see the
 * outcome. Drawing is itself a step in several tests, since it uploads a texture, places it in the
 * atlas or marks an animation as shown.
 */
#include "framework/graphics/draw/draw_pool.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image/image.h"
#include "framework/graphics/texture/animated_texture.h"
#include "framework/graphics/texture/texture_manager.h"
#include "framework/resources/download_store.h"
#include "support/core/log_capture.h"
#include "support/graphics/render_fixture.h"
#include "support/resources/mounted_resources.h"

#include <GL/glew.h>

#include <filesystem>
#include <thread>

namespace {

using namespace std::string_literals;

/// One pixel, red and then blue for 100 ms each, looping for ever.
const std::string blinkingGif = "GIF89a\1\0\1\0\x80\0\0\xFF\0\0\0\0\xFF"
                                "\x21\xFF\x0BNETSCAPE2.0\3\1\0\0\0"
                                "\x21\xF9\4\0\x0A\0\0\0\x2C\0\0\0\0\1\0\1\0\0\2\2\x44\1\0"
                                "\x21\xF9\4\0\x0A\0\0\0\x2C\0\0\0\0\1\0\1\0\0\2\2\x4C\1\0\x3B"s;

class Textures : public RenderTest {
protected:
    Shot show(const TexturePtr& texture, const Rect& dest = {0, 0, 16, 16})
    {
        return render([&] { g_drawPool.addTexturedRect(dest, texture); });
    }
    // Samples the top left pixel of a fresh draw, so asking for a colour also counts as drawing
    // the texture.
    Rgba colorOf(const TexturePtr& texture) { return show(texture).at(0, 0); }

    // Frames are red, green and blue for 100 ms each, so one round takes 300 ms and a colour tells
    // which frame is current.
    static AnimatedTexturePtr makeAnimation(uint32_t loops)
    {
        const Size size(8, 8);
        const std::vector frames{makeImage(size, Color::red), makeImage(size, Color::green),
                                 makeImage(size, Color::blue)};
        return std::make_shared<AnimatedTexture>(size, frames, std::vector<uint16_t>{100, 100, 100}, loops);
    }

    // Each save is stamped 10 seconds after the one before it. Two quick writes of one name could
    // otherwise carry the same file time, and a live reload would have no change to notice.
    void saveImage(const std::string& name, const Size& size, const Color& color)
    {
        files.add(name, encodePng(*makeImage(size, color)));
        std::filesystem::last_write_time(files.work.path(name), m_fileTime += std::chrono::seconds(10));
    }

    ManualClock clock;
    MountedResources files;
    LogCapture log;

private:
    std::filesystem::file_time_type m_fileTime = std::filesystem::file_time_type::clock::now();
};

// The source rectangle is 4 texels wide on a texture of 2, drawn at 10 pixels a texel. Pixel 25
// falls on texel 2.5: clamped it shows the right column, green, and repeated it wraps to 0.5, red.
TEST_F(Textures, OtherThreadsSetFlagsAndLetGoWithoutAContext)
{
    auto texture = std::make_shared<Texture>(makeQuarteredImage({2, 2}));
    const auto drawTwiceAsWide = [&] {
        return render([&] { g_drawPool.addTexturedRect({0, 0, 40, 20}, texture, Rect(0, 0, 4, 2)); });
    };
    EXPECT_EQ(drawTwiceAsWide().at(25, 5), Color::green);
    std::jthread([&] { texture->setRepeat(true); }).join();
    EXPECT_EQ(drawTwiceAsWide().at(25, 5), Color::red);

    // Frames without the texture come first, because the reset on the other thread has to drop the
    // last reference.
    render({});
    render({});
    const GLuint id = texture->getId();
    std::jthread([&] { texture.reset(); }).join();
    // A thread without a context cannot delete the GL texture, so its name outlives the object
    // until this thread polls the dispatchers. The id was read earlier because the object is gone
    // by now.
    EXPECT_TRUE(glIsTexture(id));
    dispatchers.poll();
    EXPECT_FALSE(glIsTexture(id));
}

// The temporary textures are created and destroyed between two draws of the same red one. Creating
// binds another texture and deleting a bound one resets the binding to 0, so the second rectangle
// comes out red only if red is bound again.
TEST_F(Textures, UploadsAndDeletionsDoNotConfuseThePainter)
{
    const auto red = std::make_shared<Texture>(makeImage({4, 4}, Color::red));
    const Shot shot = render([&] {
        g_drawPool.addTexturedRect({0, 0, 4, 4}, red);
        g_drawPool.addAction([] { Texture(makeImage({4, 4}, Color::blue)).create(); });
        g_drawPool.addTexturedRect({4, 0, 4, 4}, red);
        g_drawPool.addAction([] { Texture(makeImage({4, 4}, Color::blue)).create(); });
        // First uploaded in the middle of the frame, after the deletions, when GL may hand out a
        // freed name again. Pixel (11, 0) lies in its top right quarter.
        g_drawPool.addTexturedRect({8, 0, 4, 4}, std::make_shared<Texture>(makeQuarteredImage({8, 8})));
    });
    EXPECT_EQ(shot.at(7, 3), Color::red);
    EXPECT_EQ(shot.at(11, 0), Color::green);
}

// Squeezing 16x16 into one pixel tells the filters apart: without mipmaps a few texels decide the
// colour, with them the pixel is the average of the four quarters, a mid grey of about 128.
TEST_F(Textures, OnlyHardwareMipmapsChangeTheFilter)
{
    const ImagePtr image = makeQuarteredImage({16, 16});
    const auto texture = std::make_shared<Texture>(image, true);
    EXPECT_FALSE(isNear(show(texture, {0, 0, 1, 1}).at(0, 0), {128, 128, 128}));
    // The caller's image must keep its size, whatever is derived from it for the smaller levels.
    EXPECT_EQ(image->getSize(), Size(16, 16));
    texture->buildHardwareMipmaps();
    EXPECT_TRUE(isNear(show(texture, {0, 0, 1, 1}).at(0, 0), {128, 128, 128}));
}

TEST_F(Textures, PixelsOfOtherLayoutsAndSizesAreUploaded)
{
    // Red above blue, 3 bytes a row. GL expects rows aligned to 4 bytes by default, which would
    // start the second row one byte late.
    const uint8_t rgb[] = {255, 0, 0, 0, 0, 255};
    const auto texture = std::make_shared<Texture>(std::make_shared<Image>(Size(1, 2), 3, rgb));
    EXPECT_EQ(show(texture).boundsOf(Color::blue), Rect(0, 8, 16, 8));

    const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255};
    texture->uploadPixels({2, 1}, rgba);
    // This call must leave the picture alone: green still fills the right half, x 8 to 15, as in a
    // texture two pixels wide.
    texture->uploadPixels({3, 1}, rgba);
    EXPECT_EQ(show(texture).boundsOf(Color::green), Rect(8, 0, 8, 16));
}

TEST_F(Textures, ImageBeyondTheCardsLimitIsLoggedAndDrawsNothing)
{
    const int limit = g_graphics.getMaxTextureSize();
    const auto texture = std::make_shared<Texture>(makeImage({limit + 1, 2}, Color::red));
    EXPECT_EQ(render([&] {
                  g_drawPool.addTexturedRect({0, 0, 9, 9}, texture, Rect(0, 0, 2, 2));
              }).at(0, 0),
              Color::black);
    EXPECT_EQ(log.errors(), std::vector{fmt::format("Loading texture with size {0}x2 failed, the maximum size allowed "
                                                    "by the graphics card is {1}x{1}, to prevent "
                                                    "crashes the texture will be displayed as a blank texture",
                                                    limit + 1, limit)});

    // Only the canvas exceeds the limit here, as the single frame is 1x1. Creating and updating
    // must still be harmless, and the cursor gets no texture.
    AnimatedTexture animation({limit + 1, 2}, {makeImage({1, 1}, Color::red)}, {100}, 0);
    AnimationCursor cursor;
    animation.create();
    animation.update();
    EXPECT_EQ(animation.getFrameTexture(cursor), nullptr);
}

TEST_F(Textures, AnimationPlaysItsLoopsRestsOnTheFirstFrameAndRestarts)
{
    const AnimatedTexturePtr animation = makeAnimation(2);
    animation->allowAtlasCache();
    const auto play = [&](int steps) {
        std::string seen;
        for (int step = 0; step < steps; ++step) {
            animation->update();
            const Rgba color = colorOf(animation);
            seen += color == Color::red ? 'r' : color == Color::green ? 'g' : 'b';
            clock.advance(50);
        }
        return seen;
    };
    // The helper updates before it draws, so this makes sure that the animation has been drawn
    // when its first update comes.
    colorOf(animation);
    // Steps of 50 ms show each 100 ms frame twice. Two loops fill 12 steps, and the other 6 stay
    // on the first frame.
    EXPECT_EQ(play(18), "rrggbbrrggbbrrrrrr");
    animation->restart();
    EXPECT_EQ(play(4), "rrgg");
}

TEST_F(Textures, AnimationRepaintsItsPoolOnlyOnceItHasBeenDrawn)
{
    const AnimatedTexturePtr animation = makeAnimation(0);
    animation->setOnMap(true);
    // Tells whether the update made the map's pool due for repainting. The state is read before
    // presenting, which clears it for the next call.
    const auto mapRepaintsAfter = [&](int millis) {
        clock.advance(millis);
        animation->update();
        g_drawPool.preDraw(DrawPoolType::MAP, {});
        const bool pending = g_drawPool.get(DrawPoolType::MAP)->hasPendingFrame();
        present();
        return pending;
    };
    // The result is ignored: this presents the frame that is pending from the start.
    mapRepaintsAfter(0);
    EXPECT_FALSE(mapRepaintsAfter(1000));
    colorOf(animation);
    // The 1000 ms that passed undrawn make the next frame due at once. From there a full 100 ms
    // must pass again, so 99 is too few and one more is enough.
    EXPECT_TRUE(mapRepaintsAfter(0));
    EXPECT_FALSE(mapRepaintsAfter(99));
    EXPECT_TRUE(mapRepaintsAfter(1));
}

// A cursor holds a frame index and the time that frame began. At 100 ms the early one has finished
// the last frame of its single loop and rests on red; the late one, begun at 50, turns green at
// 150. Index 40 is beyond the three frames and starts over.
TEST_F(Textures, CursorsRunOnTheirOwnAndOneBeyondTheFramesRestarts)
{
    const AnimatedTexturePtr animation = makeAnimation(1);
    AnimationCursor early{2, g_clock.millis()};
    AnimationCursor late{0, g_clock.millis() + 50};
    AnimationCursor foreign{40, 0};
    clock.advance(100);
    EXPECT_EQ(colorOf(animation->getFrameTexture(early)), Color::red);
    EXPECT_EQ(colorOf(animation->getFrameTexture(late)), Color::red);
    EXPECT_EQ(colorOf(animation->getFrameTexture(foreign)), Color::red);
    clock.advance(50);
    EXPECT_EQ(colorOf(animation->getFrameTexture(early)), Color::red);
    EXPECT_EQ(colorOf(animation->getFrameTexture(late)), Color::green);
}

TEST_F(Textures, ManagerKeepsOneTextureForEachPathWithTheLastSmoothness)
{
    saveImage("a.png", {8, 8}, Color::red);
    const TexturePtr texture = g_textures.getTexture("/a", true);
    EXPECT_EQ(g_textures.getTexture("/a", false), texture);
    EXPECT_FALSE(texture->isSmooth());
    EXPECT_TRUE(texture->canCacheInAtlas());
    // Entries go by the path as it was asked for, so the same file under its full name is a second
    // texture.
    EXPECT_NE(g_textures.getTexture("/a.png"), texture);
    g_textures.clearCache();
    EXPECT_NE(g_textures.getTexture("/a"), texture);
    EXPECT_EQ(colorOf(texture), Color::red);
}

TEST_F(Textures, PathWithAnExtensionNamesItsFileWhicheverFormatItHolds)
{
    files.add("shot.gif", blinkingGif);
    saveImage("photo.jpg", {8, 8}, Color::green);
    saveImage("upper.PNG", {8, 8}, Color::blue);
    // The dot belongs to the directory, so the path without an extension must still find the .png
    // file.
    saveImage("maps.v2/tile.png", {8, 8}, Color::white);
    const std::pair<std::string, Color> cases[] = {{"/shot.gif", Color::red},
                                                   {"/photo.jpg", Color::green},
                                                   {"/upper.PNG", Color::blue},
                                                   {"/maps.v2/tile", Color::white}};
    for (const auto& [path, color] : cases) {
        const TexturePtr texture = g_textures.getTexture(path);
        ASSERT_NE(texture, nullptr) << path;
        EXPECT_EQ(colorOf(texture), color) << path;
    }
    EXPECT_TRUE(log.errors().empty());

    g_textures.liveReload();
    saveImage("photo.jpg", {8, 8}, Color::red);
    dispatchers.advance(clock, 1500, 500);
    EXPECT_EQ(colorOf(g_textures.getTexture("/photo.jpg")), Color::red);
}

TEST_F(Textures, ManagerLogsWhatItCannotLoad)
{
    files.add("text.png", "not an image");
    // The first 33 bytes of a PNG are its signature and header chunk, so a cut at 50 leaves a
    // valid header with the rest broken off.
    files.add("cut.png", encodePng(*makeQuarteredImage({8, 8})).substr(0, 50));
    g_downloads.store("bad", "not an image");
    for (const std::string path : {"/missing", "/text", "/cut", "/downloads/missing", "/downloads/bad"}) {
        EXPECT_EQ(g_textures.getTexture(path), nullptr);
        EXPECT_EQ(log.count("Unable to load texture '" + path + "': "), 1) << path;
    }
}

// The same path is stored twice with different pictures, and a cached texture would still show red
// the second time.
TEST_F(Textures, DownloadIsDecodedOnEveryRequest)
{
    for (const Color color : {Color::red, Color::blue}) {
        g_downloads.store("banner.png", encodePng(*makeImage({8, 8}, color)));
        EXPECT_EQ(colorOf(g_textures.getTexture("/downloads/banner.png")), color);
    }
}

TEST_F(Textures, ManagerAdvancesTheAnimationsThatItLoaded)
{
    // A GIF under a .png name, since the path below has no extension.
    files.add("blink.png", blinkingGif);
    const TexturePtr texture = g_textures.getTexture("/blink");
    EXPECT_EQ(colorOf(texture), Color::red);
    g_textures.poll();
    clock.advance(100);
    g_textures.poll();
    EXPECT_EQ(colorOf(texture), Color::blue);
}

TEST_F(Textures, SweepDropsOnlyWhatIsOldAndUnheld)
{
    saveImage("a.png", {8, 8}, Color::red);
    saveImage("b.png", {8, 8}, Color::red);
    files.add("blink.png", blinkingGif);
    const TexturePtr held = g_textures.getTexture("/a");
    // Weak pointers let the test watch these textures without keeping them alive.
    const std::weak_ptr<Texture> still = g_textures.getTexture("/b");
    const std::weak_ptr<Texture> animated = g_textures.getTexture("/blink");
    clock.advance(1);
    const std::weak_ptr<Texture> recent = g_textures.getTexture("/b.png");
    // The first three requests are now 1,500,001 ms old and the last exactly 1,500,000, which must
    // still count as recent. Age alone does not drop "/a", because the test holds it.
    clock.advance(1'500'000);
    g_textures.collectUnused();
    EXPECT_TRUE(still.expired());
    EXPECT_TRUE(animated.expired());
    EXPECT_FALSE(recent.expired());
    EXPECT_EQ(g_textures.getTexture("/a"), held);
}

TEST_F(Textures, LiveReloadReplacesThePictureInTheAtlasAndBeforeTheFirstDraw)
{
    saveImage("drawn.png", {16, 16}, Color::red);
    saveImage("undrawn.png", {16, 16}, Color::red);
    const TexturePtr drawn = g_textures.getTexture("/drawn");
    const TexturePtr undrawn = g_textures.getTexture("/undrawn");
    // Puts this texture in the atlas, while the other stays without a draw until its file has
    // changed.
    colorOf(drawn);
    g_textures.liveReload();
    dispatchers.advance(clock, 2000, 500);
    EXPECT_NE(drawn->getAtlasRegion(AtlasType::Foreground), nullptr) << "an unchanged file is left alone";

    files.add("drawn.png", "half written");
    // The new time marks the broken file as changed, so that a reload is tried; its failure must
    // keep the old picture.
    std::filesystem::last_write_time(files.work.path("drawn.png"),
                                     std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    dispatchers.advance(clock, 1500, 500);
    EXPECT_EQ(colorOf(drawn), Color::red);

    // This save is stamped about 30 seconds after the test began, earlier than the hour ahead
    // given to the broken file. The reload must therefore accept a time that went backwards.
    saveImage("drawn.png", {32, 8}, Color::green);
    saveImage("undrawn.png", {16, 16}, Color::blue);
    dispatchers.advance(clock, 1500, 500);
    EXPECT_EQ(drawn->getSize(), Size(32, 8));
    EXPECT_EQ(colorOf(drawn), Color::green);
    EXPECT_EQ(show(drawn).count(Color::green), 16 * 16) << "from the atlas again";
    EXPECT_EQ(colorOf(undrawn), Color::blue);
}

} // namespace
