#include "asset_fixture.h"

#include "framework/core/app_state.h"
#include "framework/core/thread_pool.h"
#include "framework/graphics/shader/shader_manager.h"
#include "framework/graphics/texture/texture.h"
#include "support/client_assets/asset_writers.h"
#include "support/graphics/render_fixture.h"

#include <climits>
#include <random>

namespace {

constexpr Point origin(100, 100);

class Drawing : public AssetTest {
protected:
    ~Drawing() override { unloadTestAssets(); }

    Shot draw(ThingType& type, int layer = 0, int x = 0, int y = 0, int z = 0, int phase = 0)
    {
        return context.render([&] { type.draw(origin, layer, x, y, z, phase, Color::white); });
    }

    static bool isBlank(const Shot& shot) { return shot.count(Color::black) == shot.getSize().area(); }

    /// The colour fills exactly this rectangle, given from the origin, and nothing else is drawn.
    static void expectOnly(const Shot& shot, Color color, const Rect& area)
    {
        EXPECT_EQ(shot.boundsOf(color), area.translated(origin));
        EXPECT_EQ(shot.count(color), area.size().area());
        EXPECT_EQ(shot.count(Color::black), shot.getSize().area() - area.size().area());
    }

    void applyOverrides(const std::string& text) const
    {
        files.add("/tweaks.qvml", text);
        ASSERT_TRUE(g_things.loadQvml("/tweaks"));
    }

    RunningDispatchers dispatchers;
    RenderContext context;
};

class DrawingInEachFormat : public Drawing, public testing::WithParamInterface<TestAssetOptions> {};

struct LightRecorder final : LightSink {
    void addLightSource(const Point& center, const Light& light) override { lights.emplace_back(center, light); }

    std::vector<std::pair<Point, Light>> lights;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(, DrawingInEachFormat,
                         testing::Values(TestAssetOptions{740}, TestAssetOptions{760}, TestAssetOptions{792},
                                         TestAssetOptions{860},
                                         TestAssetOptions{1098,
                                                          {Feature::WideSpriteIds, Feature::SpriteAlpha,
                                                           Feature::EnhancedAnimations, Feature::FrameGroups}},
                                         TestAssetOptions{1310}),
                         [](const auto& info) { return "Version" + std::to_string(info.param.version); });

TEST_P(DrawingInEachFormat, GivesTheSameFlagsAndPixels)
{
    using enum ThingCategory;
    TestAssetOptions options = GetParam();
    options.extraThings = {
        {.id = 120,
         .attributes = {{ThingAttr::Displacement, 8, 8}},
         .size = {2, 1},
         .patternX = 3,
         .area = {10, 4, 30, 5}},
        {.id = 121, .layers = 2, .paint = [](Image& frame, const SpriteLayout::Index& index) {
             fillRect(frame, {index.layer * 4, 0, 8, 1}, index.layer == 0 ? Color::red : Color::blue);
         }}};
    loadTestAssets(files, options);

    EXPECT_EQ(item(TestItem::ground).getFlags(), bits({0, 14, 29, 31}));
    EXPECT_EQ(item(TestItem::wall).getFlags(), bits({2, 13, 14, 15, 16, 29}));
    EXPECT_EQ(item(TestItem::vial).getFlags(), bits({7, 11, 17}));
    EXPECT_EQ(item(TestItem::slowGround).getGroundSpeed(), 300);
    EXPECT_EQ(item(TestItem::torch).getLight(), (Light{6, 206}));

    expectOnly(draw(item(TestItem::ground)), testColor(Item, TestItem::ground), {0, 0, 32, 32});
    expectOnly(draw(item(TestItem::tree)), testColor(Item, TestItem::tree), {-24, -24, 56, 56});
    expectOnly(draw(item(TestItem::vial), 0, 3, 2), testColor(Item, TestItem::vial, 3, 2), {8, 8, 16, 16});
    expectOnly(draw(item(TestItem::torch), 0, 0, 0, 0, 5), testColor(Item, TestItem::torch, 0, 0, 0, 1),
               {8, 8, 16, 16});
    expectOnly(draw(item(120), 0, 2), testColor(Item, 120, 2), {-30, -4, 30, 5});
    EXPECT_TRUE(item(TestItem::ground).isOpaque());
    EXPECT_FALSE(item(TestItem::vial).isOpaque());
    EXPECT_EQ(item(TestItem::tree).getExactSize(), 56);
    EXPECT_EQ(item(120).getExactSize(0, 99), 54);

    const Shot layered = draw(item(121));
    EXPECT_EQ(layered.boundsOf(Color::red), Rect(origin, 4, 1));
    EXPECT_EQ(layered.count(Color::blue), 8);
    EXPECT_TRUE(isBlank(draw(item(121), 1)));

    const int z = creature().getNumPatternZ() - 1;
    expectOnly(draw(creature(), 0, 3, 0, z, 2), testColor(Creature, TestLook::human, 3, 0, z, 2), {8, 4, 16, 24});
    expectOnly(draw(creature(), 0, 1, 2), testColor(Creature, TestLook::human, 1, 2), {24, 4, 8, 8});
    for (const auto& [mask, top] : {std::pair(1, 10), std::pair(2, 16), std::pair(3, 22), std::pair(4, 4)})
        expectOnly(draw(creature(), mask, 1, 0, z, 1), Color::white, {8, top, 16, 6});
    EXPECT_TRUE(isBlank(draw(creature(), 1, 0, 1)));
    EXPECT_THAT(log.errors(), IsEmpty());
}

TEST_F(Drawing, FramesShareTheSmallestAndSquarestGrid)
{
    loadTestAssets(files, {.extraThings = {{.id = 120, .patternX = 4, .patternY = 4},
                                           {.id = 121, .size = {2, 1}, .patternX = 3}}});
    EXPECT_EQ(item(120).getTexture(0)->getSize(), Size(128, 128));
    EXPECT_EQ(item(121).getTexture(0)->getSize(), Size(64, 128));
    EXPECT_EQ(creature().getTexture(0)->getSize(), Size(256, 512));
    EXPECT_EQ(item(120).getTexture(1), nullptr);
}

TEST_F(Drawing, KeepsEveryVisiblePixelOfAFrame)
{
    // Pixels in even and odd columns, alone or side by side, on the cell's edges and inside it.
    const std::vector<std::vector<Point>> frames = {
        {{0, 0}},
        {{31, 31}},
        {{13, 7}},
        {{30, 2}, {31, 2}},
        {{1, 30}, {30, 31}},
        {{5, 0}, {6, 31}},
        {{3, 10}, {28, 20}, {17, 5}},
    };
    TestAssetOptions options;
    for (size_t index = 0; index < frames.size(); ++index) {
        options.extraThings.push_back({.id = static_cast<uint16_t>(120 + index),
                                       .paint = [pixels = frames[index]](Image& frame, const SpriteLayout::Index&) {
                                           for (const Point& pixel : pixels)
                                               fillRect(frame, {pixel, 1, 1}, Color::red);
                                       }});
    }
    loadTestAssets(files, options);

    for (size_t index = 0; index < frames.size(); ++index) {
        SCOPED_TRACE(index);
        Rect bounds(frames[index].front(), 1, 1);
        for (const Point& pixel : frames[index])
            bounds = bounds.united({pixel, 1, 1});
        ThingType& type = item(static_cast<uint16_t>(120 + index));
        const Shot shot = draw(type);
        EXPECT_EQ(shot.count(Color::red), static_cast<int>(frames[index].size()));
        EXPECT_EQ(shot.boundsOf(Color::red), bounds.translated(origin));
        EXPECT_EQ(type.getExactSize(), 32 - std::min(bounds.left(), bounds.top()));
    }
}

TEST_F(Drawing, ScalesAndAddsItsLightAtTheCentre)
{
    loadTestAssets(files);
    LightRecorder recorder;
    const Shot shot = context.render([&] {
        g_drawPool.setScaleFactor(2);
        g_drawPool.setOpacity(0, true);
        item(TestItem::torch).draw({-40, 0}, 0, 0, 0, 0, 0, Color::white, false, &recorder);
        item(TestItem::tree).draw(origin, 0, 0, 0, 0, 0, Color::white, true, &recorder);
    });
    expectOnly(shot, testColor(ThingCategory::Item, TestItem::tree), {-48, -48, 112, 112});
    EXPECT_THAT(recorder.lights, ElementsAre(std::pair(Point(-8, 31), Light{6, 206})));
}

TEST_F(Drawing, AFrameBufferShaderSeesASquareAroundTheFrame)
{
    loadTestAssets(files);
    g_shaders.createFragmentShaderFromCode("fill", "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }", true);
    dispatchers.poll();
    const Shot shot = context.render([&] {
        g_drawPool.setShaderProgram(g_shaders.getShader("fill"));
        item(TestItem::sword).draw(origin, 0, 0, 0, 0, 0, Color::white);
        EXPECT_EQ(g_drawPool.getShaderProgram(), nullptr);
    });
    expectOnly(shot, Color(0, 255, 0), {-16, -16, 64, 64});
    g_shaders.clear();
}

TEST_F(Drawing, OverridesFadeATypeOrReplaceItsFirstPhase)
{
    loadTestAssets(files);
    files.add("/small.png", encodePng(*makeImage({40, 10}, Color::red)));
    applyOverrides("items\n  100\n    opacity: 0.5\n  106\n    image: /small\n  110\n    image: /missing\n");

    const Shot faded = context.render([] {
        g_drawPool.addFilledRect({origin, 32, 32}, Color::black);
        item(100).draw(origin, 0, 0, 0, 0, 0, Color::white);
    });
    EXPECT_TRUE(isNear(faded.at(origin), {10, 45, 10}));
    EXPECT_FALSE(item(100).isOpaque());

    expectOnly(draw(item(106), 0, 1), Color::red, {0, 0, 8, 10});
    EXPECT_TRUE(isBlank(draw(item(106), 0, 2)));
    EXPECT_EQ(item(106).getExactSize(0, 2), 0);

    draw(item(110));
    expectOnly(draw(item(110)), testColor(ThingCategory::Item, 110), {8, 8, 16, 16});
    EXPECT_THAT(log.errors(), ElementsAre(HasSubstr("/missing")));
}

TEST_F(Drawing, BuildsOnThePoolOutsideTheForeground)
{
    for (const uint16_t version : {860, 1310}) {
        g_appState.storeLoadingAsyncTexture(version == 860);
        loadTestAssets(files, {.version = version});
        EXPECT_EQ(item(TestItem::torch).getExactSize(), 0);
        g_threadPool.wait();
        EXPECT_FALSE(item(TestItem::torch).isLoading());
        EXPECT_EQ(item(TestItem::torch).getExactSize(0, 0, 0, 0, 1), 24);

        // The build outlives the tables and the sprite sources.
        creature().getTexture(0);
        g_things.init();
        g_sprites.unload();
        g_spriteAppearances.unload();
        g_threadPool.wait();
    }
}

TEST_F(Drawing, TexturesUnusedForAMinuteAreReleasedAndBuiltAgain)
{
    ManualClock clock;
    loadTestAssets(files, {.extraThings = {{.id = 600}}});
    const std::weak_ptr<Texture> idle = item(100).getTexture(0);
    const std::weak_ptr<Texture> idleFarther = item(600).getTexture(0);
    clock.advance(1);
    const std::weak_ptr<Texture> recent = item(101).getTexture(0);
    clock.advance(60'000);

    g_things.collectUnusedTextures();
    EXPECT_TRUE(idle.expired());
    EXPECT_FALSE(idleFarther.expired());
    g_things.collectUnusedTextures();
    EXPECT_TRUE(idleFarther.expired());
    EXPECT_FALSE(recent.expired());
    expectOnly(draw(item(100)), testColor(ThingCategory::Item, 100), {0, 0, 32, 32});
}

TEST_F(Drawing, SheetSpriteZeroPaintsNothingAndAMissingOneIsAskedForAgain)
{
    selectVersion(1310);
    const std::string info =
        "frame_group { sprite_info { pattern_width: 2 pattern_height: 1 pattern_depth: 1 layers: 1 ";
    ASSERT_TRUE(loadAppearances("object { id: 1 " + info + "sprite_id: 1 } } } object { id: 2 name: 'rock' " + info +
                                    "sprite_id: [1, 200] } } }",
                                {catalogSheet("a", 0, 1, 144), catalogSheet("b", 3, 200, 200)}));
    files.add(directory + "a", makeSheetFile(makeSheetBitmap(*makeImage({384, 384}, Color::red))));

    expectOnly(draw(item(1)), Color::red, {0, 0, 32, 32});
    EXPECT_TRUE(isBlank(draw(item(1), 0, 1)));

    EXPECT_TRUE(isBlank(draw(item(2))));
    draw(item(2));
    EXPECT_EQ(log.count("Failed to fetch sprite id 200 for thing rock (2, item), layer 0, pattern 1x0x0, frame 0"), 2);

    // Its sprite is twice as large as its cell, and stays inside it.
    files.add(directory + "b", makeSheetFile(makeSheetBitmap(*makeImage({384, 384}, Color::blue))));
    expectOnly(draw(item(2)), Color::red, {0, 0, 32, 32});
    expectOnly(draw(item(2), 0, 1), Color::blue, {0, 0, 32, 32});
}

TEST_F(Drawing, TypesAndFramesWithoutACellDrawNothing)
{
    loadTestAssets(files);
    const uint32_t solidSprite = item(TestItem::ground).getSprites().front();
    for (const int wrong : {-1, INT_MIN, INT_MAX}) {
        EXPECT_TRUE(isBlank(draw(item(TestItem::vial), wrong)));
        EXPECT_TRUE(isBlank(draw(item(TestItem::vial), 0, wrong)));
    }
    EXPECT_TRUE(isBlank(draw(item(TestItem::torch), 0, 0, 0, 0, -1)));
    EXPECT_EQ(item(TestItem::vial).getExactSize(0, -1), 0);

    const std::vector<SpriteLayout> layouts{{0, 1, 1, 1, 1},       {1, 0, 1, 1, 1},       {1, 1, 1, 0, 1},
                                            {1, 255, 255, 255, 0}, {1, 1, 1, 1, 1, 0, 1}, {1, 1, 1, 1, 1, 1, 0},
                                            {1, 1, 1, 1, 1, 1, 33}};
    for (const SpriteLayout& layout : layouts) {
        ASSERT_TRUE(loadDat(makeDatFile({endOfAttributes + makeLegacyGroup(layout)})));
        EXPECT_TRUE(isBlank(draw(item())));
        EXPECT_EQ(item().getExactSize(), 0);
    }

    ASSERT_TRUE(
        loadDat(makeDatFile({endOfAttributes + makeLegacyGroup({1, 1, 8, 255, 1}, std::vector(2040, solidSprite)),
                             endOfAttributes + makeLegacyGroup(singleSprite, {0})})));
    EXPECT_EQ(item().getExactSize(0, 1023), 32);
    EXPECT_EQ(item().getExactSize(0, 1024), 0);
    EXPECT_TRUE(isBlank(draw(item(101))));
    EXPECT_FALSE(item(101).isOpaque());
}

// The sanitizer builds are what makes this test sharp.
TEST_P(DrawingInEachFormat, SurvivesCutAndScrambledFiles)
{
    selectVersion(GetParam().version, GetParam().features);
    const std::vector<TestThing> things{
        {.id = 100, .attributes = {{ThingAttr::Light, 1, 2}, {ThingAttr::Market, 1}}, .size = {2, 1}},
        {.category = ThingCategory::Creature, .id = 1, .layers = 2, .phases = 3, .area = {1, 1, 2, 2}}};
    const AssetFiles intact = isUsingProtobuf() ? makeCatalogAssets(things) : makeLegacyAssets(things);
    std::mt19937 random(GetParam().version);
    for (int round = 0; round < 60; ++round) {
        AssetFiles damaged = intact;
        std::string& bytes = std::next(damaged.begin(), round % std::ssize(damaged))->second;
        if (round % 3 == 0)
            bytes.resize(random() % bytes.size());
        else
            bytes[random() % std::min<size_t>(bytes.size(), 120)] = static_cast<char>(random());
        for (const auto& [name, content] : damaged)
            files.add("/things/" + name, content);

        unloadTestAssets();
        g_things.init();
        log.clear();
        const bool loaded = isUsingProtobuf() ? g_things.loadAppearances("/things/")
                                              : g_sprites.loadSpr("/things/korvu") && g_things.loadDat("/things/korvu");
        EXPECT_TRUE(loaded || !log.errors().empty());
        buildAllTextures();
    }
}
