/*
 * Checks the packing of rectangles into growing square-bounded layers, and the texture atlas that
 * is built on it. The packer tests need no graphics and work with plain sizes. The atlas tests
 * render real frames: a texture's first frame draws from the texture itself and has it copied into
 * a layer, and later frames draw from that copy. Placing and copying are separate steps, with the
 * copy made at a flush, so several tests look at the state between the two. The last test limits
 * the process's memory in a child process to see how a refused growth is handled.
 */
#include "framework/graphics/draw/draw_pool.h"
#include "framework/graphics/texture/texture_atlas.h"
#include "support/graphics/render_fixture.h"

#include <fmt/core.h>
#include <fmt/ostream.h>
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <unistd.h>

#include <GL/glew.h>
#include <fstream>
#include <random>
#include <vector>

namespace {

using testing::HasSubstr;

const DrawPoolManager& pools = g_drawPool;

TEST(AtlasPacker, TakesTheSmallestFreeRectangleThatFits)
{
    AtlasPacker packer(100);
    // Without a layer there is nothing to allocate from, whatever the size.
    EXPECT_FALSE(packer.allocate({1, 1}));
    packer.addLayer();
    // A placed rectangle leaves a strip to its right, a strip below and the corner between them.
    // The first 16 x 16 leaves 84 x 16, 16 x 84 and 84 x 84. The 10 x 70 goes into the narrow 16 x
    // 84 strip and leaves a corner of 6 x 14 at (10, 86), which the last step fills exactly.
    const std::pair<Size, Point> steps[] = {
        {{16, 16}, {0, 0}}, {{16, 16}, {16, 0}}, {{10, 70}, {0, 16}}, {{20, 20}, {16, 16}}, {{6, 14}, {10, 86}}};
    for (const auto& [size, position] : steps)
        EXPECT_EQ(packer.allocate(size).value().rect, Rect(position, size));

    // The largest corner left is 64 x 64, beside the 20 x 20 that was put at (16, 16).
    EXPECT_FALSE(packer.allocate({65, 65}));
    packer.addLayer();
    EXPECT_EQ(packer.allocate({65, 65}).value().layer, 1);
}

TEST(AtlasPacker, LastLayerGrowsOneSideAtATimeUntilTheRectangleFits)
{
    struct Case {
        std::vector<Size> sizes;
        Point lastAt;
        Size layer;
        std::size_t free;
    };
    // The layer starts at 25 x 25 and doubles its width and height in turn: 50 x 25, then 50 x 50.
    // In the third case the free strip beside the first 20 x 20 reaches the old edge and is
    // stretched across it, so the second square starts at 20 and not at 25.
    const Case cases[] = {
        {{{10, 10}}, {0, 0}, {25, 25}, 3},
        {{{60, 60}}, {0, 0}, {100, 100}, 3},
        {{{20, 20}, {20, 20}}, {20, 0}, {50, 25}, 3},
        // The used row ends at the old edge, so the strip beside it is a free rectangle of its own.
        {{{25, 10}, {30, 30}}, {0, 10}, {50, 50}, 4},
        {{{25, 10}, {30, 30}, {25, 10}}, {25, 0}, {50, 50}, 3},
    };
    for (const auto& [sizes, lastAt, layer, free] : cases) {
        AtlasPacker packer(100, 25);
        packer.addLayer();
        std::optional<AtlasPacker::Slot> slot;
        for (const Size& size : sizes)
            slot = packer.allocate(size);
        ASSERT_TRUE(slot) << sizes.size();
        EXPECT_EQ(slot->rect, Rect(lastAt, sizes.back())) << sizes.size();
        EXPECT_EQ(packer.getLayerSize(0), layer) << sizes.size();
        EXPECT_EQ(packer.getFreeCount(), free) << sizes.size();
    }
}

/// The rectangles, in order, that the example's village once gave its map atlas, which then grew to 1024 x 1024 for
/// 552 KiB of textures: its last layer's new space, cut along the old edge's free rectangles, held no 128 x 256.
std::vector<Size> villageInOneOrder()
{
    std::vector<Size> sizes;
    // A side of 0 stands for the one rectangle that is not square, 128 x 256.
    for (const int side : {32, 32, 32, 32, 64, 64, 64, 64, 64, 64, 64, 32, 128, 128, 64,
                           32, 0,  64, 64, 64, 64, 64, 64, 32, 32, 64, 64, 32,  32})
        sizes.push_back(side ? Size(side, side) : Size(128, 256));
    return sizes;
}

TEST(AtlasPacker, GrowthGivesItsNewSpaceWholeSoThatOneSideGrowsWhereThatIsEnough)
{
    struct Case {
        const char* name;
        int side;
        int startSide;
        std::vector<Size> sizes;
        Size layer;
    };
    const Case cases[] = {
        // Two free rectangles end at the right edge, 20 and 50 high, so stretching both left the new space in
        // strips no more than 50 high.
        {"a square as high as the layer", 400, 100, {{60, 20}, {40, 30}, {100, 100}}, {200, 100}},
        {"the village", 8192, 256, villageInOneOrder(), {512, 512}},
    };
    for (const auto& [name, side, startSide, sizes, layer] : cases) {
        AtlasPacker packer(side, startSide);
        packer.addLayer();
        // All the rectangles have to go into the one layer; a refusal would make value() throw.
        for (const Size& size : sizes)
            ASSERT_EQ(packer.allocate(size).value().layer, 0) << name;
        // The village covers 141312 pixels. After one doubling of 256 x 256 there are only 131072,
        // so 512 x 512 is the smallest layer that can hold it.
        EXPECT_EQ(packer.getLayerSize(0), layer) << name;
    }
}

TEST(AtlasPacker, RectanglesGivenOutNeverOverlapAndStayInsideTheirLayerAsItGrows)
{
    std::mt19937 random(5);
    for (int trial = 0; trial < 200; ++trial) {
        // Sides are 64 to 512 and starting sides 8 to 32, so each layer has room to grow several
        // times.
        const int side = 64 << (random() % 4);
        AtlasPacker packer(side, 8 << (random() % 3));
        packer.addLayer();
        std::vector<AtlasPacker::Slot> given;
        for (int i = 0; i < 60; ++i) {
            // At most half the side each way, so an empty layer can always take it and the second
            // attempt below has to succeed.
            const Size size(1 + static_cast<int>(random() % (side / 2)), 1 + static_cast<int>(random() % (side / 2)));
            auto slot = packer.allocate(size);
            if (!slot) {
                packer.addLayer();
                slot = packer.allocate(size);
            }
            ASSERT_TRUE(slot) << trial;
            for (const auto& [rect, layer] : given)
                ASSERT_FALSE(layer == slot->layer && rect.intersects(slot->rect)) << trial << ", " << i;
            given.push_back(*slot);
        }
        // Checked only at the end, because a layer's size is final only once all allocations are
        // done.
        for (const auto& [rect, layer] : given)
            ASSERT_TRUE(Rect(0, 0, packer.getLayerSize(layer)).contains(rect)) << trial;
    }
}

TEST(AtlasPacker, FullSizedLayerRefusesWhatDoesNotFitAndLeavesTheNextLayerSmall)
{
    AtlasPacker packer(100, 25);
    packer.addLayer();
    ASSERT_TRUE(packer.allocate({60, 60}));
    // After 60 x 60 in the full 100 x 100, the free pieces are 40 x 60, 60 x 40 and 40 x 40, and
    // the layer may not grow further.
    EXPECT_FALSE(packer.allocate({50, 50}));
    EXPECT_FALSE(packer.allocate({101, 1}));
    EXPECT_EQ(packer.getLayerSize(0), Size(100, 100));

    packer.addLayer();
    EXPECT_EQ(packer.allocate({50, 50}).value().layer, 1);
    EXPECT_EQ(packer.getLayerSize(1), Size(50, 50));
    // The 50 x 50 fills the second layer completely. Free space in an earlier layer is used before
    // the last layer is made to grow.
    EXPECT_EQ(packer.allocate({40, 40}).value().rect, Rect(60, 60, 40, 40)) << "the first layer's corner is smaller";
    EXPECT_EQ(packer.getLayerSize(1), Size(50, 50));
}

class Atlas : public RenderTest {
protected:
    static TexturePtr makeTexture(ImagePtr image, bool smooth = false)
    {
        auto texture = std::make_shared<Texture>(std::move(image));
        texture->setSmooth(smooth);
        texture->allowAtlasCache();
        return texture;
    }

    Shot show(const TexturePtr& texture)
    {
        // The first call for a texture draws it directly and gets it copied into the atlas; the
        // second draws from the atlas. Tests that need the atlas picture therefore call this
        // twice.
        return render([&] { pools.addTexturedRect({0, 0, 64, 64}, texture); });
    }

    /// Lets go of the frames that still hold textures.
    void drainFrames()
    {
        render({});
        render({});
    }

    static const AtlasRegion* regionOf(const TexturePtr& texture)
    {
        // Null until the texture has been copied into a layer, and also for one that the atlas
        // refuses. Tests compare the pointer itself to see whether a place is kept or reused.
        return texture->getAtlasRegion(AtlasType::Foreground);
    }
    static TextureAtlas& atlas() { return *pools.get(DrawPoolType::FOREGROUND)->getAtlas(); }
};

TEST_F(Atlas, SizesFollowTheConfigurationWithinTheCardsLimit)
{
    g_drawPool.init({.map = -1, .foreground = 2048});
    // A negative size switches an atlas off.
    EXPECT_EQ(pools.getStats(), "map=disabled | fg=size=2048x2048 cached=0 | nearest:layers=1 textures=0 free=1 "
                                "inactive=0 | linear:layers=1 textures=0 free=1 inactive=0");
    // A smooth texture gets two pixels of padding on each side. So a width of 4 counts as 8 and is
    // accepted where a bare 7 is not, and 2046 becomes 2050, which exceeds 2048.
    EXPECT_FALSE(atlas().canAdd({7, 100}, false));
    EXPECT_TRUE(atlas().canAdd({4, 100}, true));
    EXPECT_FALSE(atlas().canAdd({2046, 10}, true));
    // Area counts as well as the sides: 1200 x 1200 takes 34 percent of a layer and is allowed,
    // 1300 x 1300 takes 40 percent and is refused.
    EXPECT_TRUE(atlas().canAdd({1200, 1200}, false));
    EXPECT_FALSE(atlas().canAdd({1300, 1300}, false));

    // A size of 0 leaves the choice to the atlas, and a size that is too large is cut down. Both
    // end at the limit of 300.
    g_drawPool.init({.map = 0, .foreground = 100'000, .max = 300});
    EXPECT_THAT(pools.getStats(), testing::MatchesRegex("map=size=300x300 .* linear:layers=0 .* fg=size=300x300 .*"));
}

TEST_F(Atlas, PictureIsTheSameFromTheTextureAndFromTheAtlas)
{
    for (const bool smooth : {false, true}) {
        const TexturePtr neighbour = makeTexture(makeImage({16, 16}, Color::yellow), smooth);
        const TexturePtr texture = makeTexture(makeQuarteredImage({16, 16}), smooth);
        CoordsBuffer coords;
        coords.addRect({100, 0, 64, 64}, {0, 0, 16, 16});
        const auto draw = [&] {
            pools.addTexturedRect({0, 100, 64, 64}, neighbour);
            // The source is a part of the texture, so its offset has to be added to the texture's
            // place in the atlas.
            pools.addTexturedRect({0, 0, 64, 64}, texture, Rect(4, 4, 12, 12));
            pools.addTexturedCoordsBuffer(texture, coords);
        };
        const auto batches = [] { return pools.get(DrawPoolType::FOREGROUND)->takeFrame().size() - 1; };

        const Shot direct = render(draw);
        // Two textures need two batches. Once both are in the same layer, a single batch draws
        // everything.
        EXPECT_EQ(batches(), 2U);
        const Shot fromAtlas = render(draw);
        EXPECT_EQ(batches(), 1U);
        // Smooth and sharp textures have separate layers, so the neighbour comes first in its
        // layer in both rounds. The smooth one is moved in by its padding.
        EXPECT_EQ(regionOf(neighbour)->rect.topLeft(), smooth ? Point(2, 2) : Point(0, 0));
        EXPECT_EQ(direct.at(100, 0), Color::red);
        // The columns cover both pictures and the gap between them; the rows are the two edges and
        // the middle, where a neighbour's pixels or a wrong offset would show.
        for (int x = 0; x < 170; ++x) {
            for (const int y : {0, 31, 63})
                ASSERT_TRUE(isNear(fromAtlas.at(x, y), direct.at(x, y))) << x << ", " << y;
        }
    }
}

TEST_F(Atlas, DeadTexturesPlaceGoesToTheNextOfItsSizeWithoutItsPixels)
{
    TexturePtr first = makeTexture(makeImage({32, 32}, Color::red));
    show(first);
    show(first);
    // The atlas keeps the region of a dead texture for reuse, so this pointer can still be
    // compared later.
    const AtlasRegion* place = regionOf(first);
    first.reset();
    EXPECT_THAT(atlas().getStats(), HasSubstr("cached=1")) << "a frame still draws from that place";
    drainFrames();
    EXPECT_THAT(atlas().getStats(), HasSubstr("cached=0 | nearest:layers=1 textures=0 free=3 inactive=1"));

    // One row less is enough to miss the kept place: it goes only to a texture of exactly the same
    // size.
    const TexturePtr smaller = makeTexture(makeImage({32, 31}, Color::green));
    const TexturePtr clear = makeTexture(makeImage({32, 32}, Color::alpha));
    show(smaller);
    show(clear);
    EXPECT_NE(regionOf(smaller), place);
    EXPECT_EQ(regionOf(clear), place);
    // The new tenant is fully transparent, so red would remain visible if the copy were blended
    // over the old pixels and did not replace them.
    EXPECT_EQ(show(clear).count(Color::red), 0);
}

TEST_F(Atlas, ChangeOfSmoothnessPlacesTheTextureAfresh)
{
    const TexturePtr texture = makeTexture(makeQuarteredImage({16, 16}));
    EXPECT_EQ(show(texture).at(31, 5), Color::red);
    texture->setSmooth(true);
    // Pixel 31 is at 31.5 / 4 = 7.875 in the texture, between the texel centres 7.5 and 8.5.
    // Smoothing mixes 62.5 percent of red with 37.5 percent of the quarter beside it: 255 x 0.625
    // is 159 and 255 x 0.375 is 96.
    EXPECT_TRUE(isNear(show(texture).at(31, 5), {159, 96, 0})) << "drawn from the texture itself";

    show(makeTexture(makeImage({16, 16}, Color::yellow)));
    EXPECT_TRUE(regionOf(texture)->smooth);
    EXPECT_TRUE(isNear(show(texture).at(31, 5), {159, 96, 0}));
}

TEST_F(Atlas, TextureThatDiesBeforeItsCopyLeavesNothingWaiting)
{
    TexturePtr texture = makeTexture(makeImage({16, 16}, Color::red));
    texture->create();
    // Placed but not flushed. The "textures" number in the statistics counts such waiting copies,
    // and it has to fall to 0 when the texture dies.
    atlas().placeTexture(*texture);
    EXPECT_THAT(atlas().getStats(), HasSubstr("nearest:layers=1 textures=1"));
    texture.reset();
    EXPECT_THAT(atlas().getStats(), HasSubstr("nearest:layers=1 textures=0"));
}

TEST_F(Atlas, FullLayerIsFollowedByAnother)
{
    std::vector<TexturePtr> textures;
    // Two squares of 300 do not fit side by side in 512, so each one needs a layer of its own.
    for (int i = 0; i < 3; ++i) {
        textures.push_back(makeTexture(makeImage({300, 300}, Color(i * 100, 0, 50))));
        show(textures.back());
    }
    EXPECT_THAT(atlas().getStats(), HasSubstr("nearest:layers=3"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(show(textures[i]).at(5, 5), Rgba(i * 100, 0, 50));
}

TEST_F(Atlas, LayerHasNoStorageUntilATextureIsCopiedIntoIt)
{
    TextureAtlas& map = *pools.get(DrawPoolType::MAP)->getAtlas();
    EXPECT_EQ(map.getStorageBytes(), 0U);
    EXPECT_EQ(atlas().getStorageBytes(), 0U);

    const TexturePtr texture = makeTexture(makeImage({16, 16}, Color::red));
    texture->create();
    atlas().placeTexture(*texture);
    EXPECT_EQ(atlas().getStorageBytes(), 0U) << "the copy waits for the flush";
    atlas().flush();
    // A layer starts with half the configured side, 256 of 512, at four bytes a pixel.
    EXPECT_EQ(atlas().getStorageBytes(), 256U * 256 * 4) << "the linear layer still has none";
    EXPECT_EQ(map.getStorageBytes(), 0U);
    EXPECT_THAT(atlas().getStats(), HasSubstr("size=512x512 cached=1 | nearest:layers=1 textures=0 free=3"));
}

TEST_F(Atlas, DrawnBytesCountTheTenantsWhosePixelsTheLayersHoldWithoutPadding)
{
    const TexturePtr sharp = makeTexture(makeImage({16, 16}, Color::red));
    const TexturePtr smooth = makeTexture(makeImage({30, 10}, Color::blue), true);
    for (const TexturePtr& texture : {sharp, smooth}) {
        texture->create();
        atlas().placeTexture(*texture);
    }
    EXPECT_EQ(atlas().getDrawnBytes(), 0U) << "nothing is copied before the flush";
    atlas().flush();
    // The smooth texture counts as 30 x 10, although its padding takes up 34 x 14 in the layer.
    EXPECT_EQ(atlas().getDrawnBytes(), (16U * 16 + 30 * 10) * 4);
    EXPECT_EQ(pools.getAtlasBytes().drawn, (16U * 16 + 30 * 10) * 4);
    EXPECT_EQ(pools.getAtlasBytes().storage, 2U * 256 * 256 * 4);

    atlas().removeTexture(sharp->getId());
    EXPECT_EQ(atlas().getDrawnBytes(), 30U * 10 * 4) << "a region kept for the next tenant holds nothing drawn";
}

TEST_F(Atlas, LayerStartsSmallAndGrowsKeepingThePixelsAndPlacesItHolds)
{
    for (const bool smooth : {false, true}) {
        const TexturePtr first = makeTexture(makeQuarteredImage({64, 64}), smooth);
        show(first);
        // Taken from the atlas, as this is the second time it is shown; the picture after the
        // growth has to match it exactly.
        const Shot before = show(first);
        const AtlasRegion* place = regionOf(first);
        ASSERT_TRUE(place);
        const Rect rect = place->rect;
        EXPECT_EQ(place->layerTexture->getSize(), Size(256, 256)) << "a quarter of the configured area";

        // Drawn from the atlas in a pool that is executed before the growth and again after it.
        render([&] { pools.addTexturedRect({100, 100, 64, 64}, first); }, DrawPoolType::FOREGROUND_MAP);
        // Beside or below the first texture at most 256 - 64 = 192 pixels are free, so 200 x 200
        // forces the layer to grow.
        const TexturePtr large = makeTexture(makeImage({200, 200}, Color::yellow), smooth);
        show(large);
        const Shot grown = show(large);
        ASSERT_TRUE(regionOf(large));
        EXPECT_EQ(regionOf(large)->layerTexture, place->layerTexture);
        EXPECT_EQ(place->layerTexture->getSize(), Size(512, 256)) << "the new half holds it whole";
        EXPECT_EQ(grown.at(5, 5), Color::yellow);

        // Growth must move neither the region object nor its rectangle, since frames already
        // recorded refer to them.
        EXPECT_EQ(regionOf(first), place);
        EXPECT_EQ(place->rect, rect);
        const Shot after = show(first);
        for (int x = 0; x < 64; ++x) {
            for (int y = 0; y < 64; ++y) {
                ASSERT_EQ(after.at(x, y), before.at(x, y)) << x << ", " << y << (smooth ? " smooth" : "");
                // This copy was recorded while the layer was 256 wide and is drawn again at 512,
                // so its coordinates have to follow the new size.
                ASSERT_EQ(after.at(x + 100, y + 100), before.at(x, y)) << x << ", " << y << (smooth ? " smooth" : "");
            }
        }
        // An empty frame replaces the recorded one, so the next round does not draw this round's
        // texture.
        render({}, DrawPoolType::FOREGROUND_MAP);
    }
}

TEST_F(Atlas, GrowthStopsAtTheConfiguredSideAndTooLargeATextureStaysOut)
{
    std::vector<TexturePtr> textures;
    // A full layer holds two by two of these, so ten textures need three layers.
    for (int i = 0; i < 10; ++i) {
        textures.push_back(makeTexture(makeImage({200, 200}, Color(20 * i, 0, 50))));
        show(textures.back());
        show(textures.back());
    }
    // 310 x 310 would fit by its sides but takes 37 percent of a layer's area, so it is still
    // drawn from itself after two frames.
    const TexturePtr tooLarge = makeTexture(makeImage({310, 310}, Color::red));
    show(tooLarge);
    show(tooLarge);
    EXPECT_FALSE(regionOf(tooLarge));

    EXPECT_THAT(atlas().getStats(), HasSubstr("size=512x512 cached=10 | nearest:layers=3"));
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(regionOf(textures[i])) << i;
        const Size layer = regionOf(textures[i])->layerTexture->getSize();
        EXPECT_TRUE(layer.width() <= 512 && layer.height() <= 512)
            << i << ": " << layer.width() << "x" << layer.height();
        EXPECT_EQ(show(textures[i]).at(50, 50), Rgba(20 * i, 0, 50)) << i;
    }
}

/// Leaves the process a little more address space than it has mapped, so that a driver must refuse large storage.
class AddressSpaceLimit {
public:
    AddressSpaceLimit()
    {
        getrlimit(RLIMIT_AS, &m_before);
        std::size_t pages = 0;
        // The first number in this file is the process's mapped size in pages.
        std::ifstream("/proc/self/statm") >> pages;
        rlimit tight = m_before;
        // Only the soft limit is lowered. The hard one stays, which lets the destructor raise the
        // soft limit again without special rights.
        tight.rlim_cur = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + 768 * 1024;
        setrlimit(RLIMIT_AS, &tight);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &m_before); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    rlimit m_before{};
};

TEST_F(Atlas, StorageThatTheDriverRefusesKeepsTheLayerAsItWasUntilItIsGiven)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's shadow memory takes terabytes of address space, so no limit can be set below it";
#endif
    // This style starts the test program anew for the child, in place of continuing in a bare fork
    // of the running one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs in the child and ends it. Failed expectations there would not reach the parent, so the
    // findings are printed to stderr and compared by the parent.
    const auto refuseGrowth = [&] {
        const TexturePtr first = makeTexture(makeImage({16, 16}, Color::red));
        show(first);
        show(first);
        // 300 x 300 needs a layer of 512 x 512, which is 1 MiB of storage and more than the 768
        // KiB that the limit leaves.
        const TexturePtr large = makeTexture(makeImage({300, 300}, Color::yellow));
        large->create();
        atlas().placeTexture(*large);
        {
            // In force for the flush only; everything after it can allocate again.
            const AddressSpaceLimit limit;
            atlas().flush();
        }
        // Reading the error also clears it, so it does not disturb the drawing below.
        const bool refused = glGetError() == GL_OUT_OF_MEMORY;
        const bool largeWaited = !regionOf(large);
        const bool firstStayed = regionOf(first) != nullptr;
        const Rgba firstAfterRefusal = show(first).at(5, 5);
        // With the limit gone, this frame draws the texture directly and lets the waiting copy
        // succeed; the next one draws from the atlas.
        const Rgba largeFromItself = show(large).at(5, 5);
        const Rgba largeFromAtlas = show(large).at(5, 5);
        const bool largeGiven = regionOf(large) != nullptr;
        fmt::print(stderr, "refused {}: first {} {}, large waited {} {} | given: first {}, large {} {}\n", refused,
                   firstStayed, fmt::streamed(firstAfterRefusal), largeWaited, fmt::streamed(largeFromItself),
                   fmt::streamed(show(first).at(5, 5)), largeGiven, fmt::streamed(largeFromAtlas));
        std::exit(0);
    };
    EXPECT_EXIT(
        refuseGrowth(), testing::ExitedWithCode(0),
        HasSubstr(fmt::format("refused true: first true {0}, large waited true {1} | given: first {0}, large true {1}",
                              fmt::streamed(Rgba(Color::red)), fmt::streamed(Rgba(Color::yellow)))));
}

} // namespace
