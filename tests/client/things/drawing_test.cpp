/*
 * Renders things and their attachments and checks the pixels and light sources that come out. The
 * test assets paint looks, addons, poses and phases in known colours from testColor, so the bounds
 * of a colour tell where a part was drawn and a count of zero that it was not. Scripts set up most
 * attachments, the clock moves the animations, and shoot draws the thing at the fixed point cell.
 */
#include "framework/graphics/particles/particle_manager.h"
#include "framework/graphics/shader/shader_manager.h"
#include "things_fixture.h"

namespace {

constexpr Rgba black(0, 0, 0);

// Writes each light down in the order it is added, as position, intensity and colour, so a walk
// over nested effects can be compared or counted.
struct LightList final : LightSink {
    void addLightSource(const Point& center, const Light& light) override
    {
        lights.push_back(fmt::format("{} {}: {}/{}", center.x, center.y, light.intensity, light.color));
    }

    Texts lights;
};

class DrawingTest : public ThingsRenderTest {
protected:
    DrawingTest()
    {
        selectVersion(860, {Feature::Mounts, Feature::OutfitAddons});
        lua.set("creature", creature);
    }

    static Color look(uint16_t id, int addon = 0, int pose = 0)
    {
        return testColor(ThingCategory::Creature, id, Qvn::South, addon, pose);
    }
    static Color spark(int phase = 0) { return testColor(ThingCategory::Effect, TestEffect::spark, 0, 0, 0, phase); }
    static Rect inCell(int x, int y, int width, int height) { return {cell.translated(x, y), width, height}; }
    // The creature starts in the monster look, whose body fills 24 by 24 pixels from (4, 4) in the
    // cell when nothing moves or scales it.
    Rect bodyBounds() { return shoot(*creature).boundsOf(look(TestLook::monster)); }
    static Texts lightsOf(Thing& thing)
    {
        LightList list;
        thing.drawLight(cell, &list);
        return list.lights;
    }

    CreaturePtr creature = makeCreature();
};

// Each channel is scaled by the tint: 200 under a tint of 85 gives 200 * 85 / 255 = 66, and a tint
// of 255 leaves it unchanged.
Rgba tinted(Color base, Color tint)
{
    return {base.r() * tint.r() / 255, base.g() * tint.g() / 255, base.b() * tint.b() / 255};
}

TEST_F(DrawingTest, AColouredRiderWithAnAddonAPaperdollAndAnEffect)
{
    lua.run(R"(
        creature:setOutfit({type = 1, mount = 3, addons = 2, head = 94, body = 77, legs = 19, feet = 132})

        g_paperdolls.register(1, 2):setMountOffset(40, 0)
        creature:attachPaperdoll(g_paperdolls.getById(1):clone())

        local under, over = AttachedEffect.create(1, 2), AttachedEffect.create(13, 2)
        under:setOffset(0, 16)
        over:setOffset(-14, -14)
        over:setOnTop(true)
        creature:attachEffect(under)
        creature:attachEffect(over))");
    const Shot shot = shoot(*creature);

    const Color skin = look(TestLook::human, 0, 1);
    // The rider uses pose 1 because it is mounted. An addons value of 2 means the second addon
    // alone, so (4, 6), where the first would lie, stays black. The spark moved up by 16 shows at
    // (10, 2), but at (10, 5) the rider covers it.
    const std::pair<Point, Rgba> pixels[] = {
        {{10, 5}, tinted(skin, {255, 0, 0})},
        {{10, 12}, tinted(skin, {255, 85, 0})},
        {{10, 18}, tinted(skin, {218, 218, 218})},
        {{10, 24}, tinted(skin, {127, 0, 0})},
        {{4, 6}, black},
        {{28, 6}, look(TestLook::human, 2, 1)},
        {{4, 24}, look(TestLook::mount)},
        {{10, 2}, spark()},
        {{23, 23}, testColor(ThingCategory::Effect, TestEffect::invisible)},
    };
    for (const auto& [point, color] : pixels)
        EXPECT_TRUE(isNear(shot.at(cell + point), color)) << point.x << " " << point.y;
    // Offsets are subtracted, so 40 moves the paperdoll left. Its mount offset applies because the
    // creature rides.
    EXPECT_EQ(shot.boundsOf(look(TestLook::monster)), inCell(4 - 40, 4, 24, 24));
}

TEST_F(DrawingTest, BounceJumpAndScaleMoveThePicture)
{
    // The last argument is the time for 100 pixels, so 1000 means one pixel per 10 ms. After 10,
    // 100, 200 and 250 ms the lift is 1, 10, 0 and 5.
    creature->setBounce(0, 10, 1000);
    for (const auto& [wait, lift] : {std::pair{10, 1}, {90, 10}, {100, 0}, {50, 5}}) {
        clock.advance(wait);
        EXPECT_EQ(bodyBounds(), inCell(4 - lift, 4 - lift, 24, 24));
    }

    // The jump peaks halfway, after 200 of 400 ms. The bounce is still set, but the lift is the
    // jump's 20 alone.
    creature->jump(20, 400);
    pass(200);
    EXPECT_EQ(bodyBounds(), inCell(4 - 20, 4 - 20, 24, 24));
    pass(200);

    creature->setBounce(0, 0, 0);
    creature->setScaleFactor(2.0F, 0);
    EXPECT_EQ(shoot(*creature).at(cell.translated(-6, -6)), look(TestLook::monster));
    creature->setScaleFactor(1.0F, 0);
    EXPECT_EQ(bodyBounds(), inCell(4, 4, 24, 24));
}

TEST_F(DrawingTest, SquaresFrameTheCellAndAMarkTintsTheSilhouette)
{
    creature->showStaticSquare(Color::blue);
    creature->addTimedSquare(30);
    creature->setMarked(Color::red);
    creature->setHighlight(Color::green);
    const Shot shot = shoot(*creature);

    EXPECT_EQ(shot.boundsOf(Color::blue), inCell(0, 0, 32, 32));
    EXPECT_EQ(shot.boundsOf(Color::green), inCell(2, 2, 28, 28));
    const Rgba marked = shot.at(cell.translated(16, 16));
    // The mark wins over the highlight set after it and blends in at 60 percent: the look keeps
    // 0.4 of its green, and red reaches at least 0.6 * 255 = 153.
    EXPECT_GT(marked.r, 150);
    EXPECT_NEAR(marked.g, look(TestLook::monster).g() * 0.4, 3);
}

TEST_F(DrawingTest, TheInvisibleAndTheDeadAreHidden)
{
    creature->setHealthPercent(0);
    EXPECT_TRUE(bodyBounds().isValid());
    selectVersion(1273);
    EXPECT_FALSE(bodyBounds().isValid());
    creature->setType(5);
    EXPECT_TRUE(bodyBounds().isValid());

    Outfit invisible;
    invisible.category = ThingCategory::Effect;
    invisible.auxId = TestEffect::invisible;
    const Color shimmer = testColor(ThingCategory::Effect, TestEffect::invisible, 0, 0, 0, 1);
    const CreaturePtr player = makeCreature<Player>();
    player->setOutfit(invisible);
    creature->setOutfit(invisible);
    // A player shows the shimmer of an invisible outfit, while a plain creature draws none of it.
    EXPECT_EQ(shoot(*player).boundsOf(shimmer), inCell(0, 0, 16, 16));
    EXPECT_EQ(shoot(*creature).count(shimmer), 0);
}

TEST_F(DrawingTest, AShaderTouchesOnlyItsOwnThing)
{
    for (const bool throughFrameBuffer : {false, true}) {
        const std::string name = throughFrameBuffer ? "buffered" : "direct";
        g_shaders.createFragmentShaderFromCode(name, R"(
            varying vec2 v_TexCoord;
            uniform sampler2D u_Tex0;
            void main() { gl_FragColor = vec4(1.0, 0.0, 1.0, texture2D(u_Tex0, v_TexCoord).a); })",
                                               throughFrameBuffer);
        context.present();
        creature->setShader(name);
        const Shot shot = context.render(
            [&] {
                // The item follows in the same frame. If the shader stayed active after the
                // creature, its magenta would widen the bounds measured below.
                creature->draw(cell);
                Item::create(TestItem::ground)->draw({0, 0});
            },
            DrawPoolType::MAP);
        EXPECT_EQ(shot.boundsOf({255, 0, 255}), inCell(4, 4, 24, 24)) << name;
    }
    g_shaders.terminate();
}

TEST_F(DrawingTest, AnEffectThatHidesAnItemIsDrawnUntilItsLoopsRunOut)
{
    const ItemPtr item = Item::create(TestItem::ground);
    lua.set("item", item);
    lua.run(R"(
        local cover = AttachedEffect.create(1, 2)
        cover:setHideOwner(true)
        cover:setLoop(2)
        item:attachEffect(cover))");

    // Showing the last phase begins the next cycle.
    for (const auto& [wait, phase] : {std::pair{0, 0}, {75, 1}, {75, 2}, {1, 0}, {75, 1}, {75, 2}}) {
        // The steps fall at 0, 75 and 150 ms, then at 151, 226 and 301. The corner of the cell
        // lies outside the spark, so black there means that the item is hidden.
        pass(wait);
        const Shot shot = shoot(*item);
        EXPECT_EQ(shot.boundsOf(spark(phase)), inCell(8, 8, 16, 16));
        EXPECT_EQ(shot.at(cell), black);
    }
    pass(1);
    // At 302 ms both loops are over and the spark is gone, but the item is looked for only after
    // settle has let the effect leave.
    EXPECT_EQ(shoot(*item).count(spark()), 0);
    settle();
    EXPECT_EQ(shoot(*item).at(cell), testColor(ThingCategory::Item, TestItem::ground));
}

TEST_F(DrawingTest, AnImageEffectKeepsItsPathAndMovesToTheEnd)
{
    files.add("/auras/halo.png", encodePng(*makeImage({4, 4}, Color::yellow)));
    // The path is relative to /auras/auras.lua, which registers it. It has to be resolved against
    // that script, as the effect is fetched and drawn from elsewhere.
    files.add("/auras/auras.lua", "g_attachedEffects.registerByImage(1, 'halo', 'halo', false)");
    // Attaching the halo to itself and the parent to its child are both refused, or drawing would
    // never end.
    lua.run(R"(
        dofile('/auras/auras.lua')
        local halo = g_attachedEffects.getById(1)
        halo:setSize({width = 8, height = 6})
        halo:setOnTop(true)
        halo:setCanDrawOnUI(false)
        halo:setDuration(1000)
        halo:move({x = 0, y = 0, z = 0}, {x = 2, y = 1, z = 0})
        halo:attachEffect(halo)
        local parent = g_attachedEffects.registerByThing(2, 'group', 0, 4)
        parent:attachEffect(halo)
        halo:attachEffect(parent)
        creature:attachEffect(parent))");

    // The way of 2 by 1 tiles is 64 by 32 pixels and takes the duration of 1000 ms, so it is half
    // done at 500. At 1400 the picture rests at the end instead of going past it.
    for (const auto& [wait, corner] : {std::pair{0, Point(0, 0)}, {500, Point(32, 16)}, {900, Point(64, 32)}}) {
        clock.advance(wait);
        EXPECT_EQ(shoot(*creature).boundsOf(Color::yellow), inCell(corner.x, corner.y, 8, 6));
    }
    context.render([] {}, DrawPoolType::MAP);
    EXPECT_EQ(shoot(*creature, DrawPoolType::FOREGROUND).count(Color::yellow), 0);
}

TEST_F(DrawingTest, AnImageEffectNamedWithAnotherExtensionLoadsByThatName)
{
    // The decoders go by content, so the picture behind "halo.gif" may be any format.
    files.add("/halo.gif", encodePng(*makeImage({4, 4}, Color::yellow)));
    lua.run("g_attachedEffects.registerByImage(1, 'halo', '/halo.gif', false)");
    lua.run("creature:attachEffect(g_attachedEffects.getById(1))");
    EXPECT_EQ(log.errors(), Texts{});
    EXPECT_EQ(shoot(*creature).boundsOf(Color::yellow), inCell(0, 0, 4, 4));
}

TEST_F(DrawingTest, PulseAndFadeSwingTheirEffectAndLeaveTheOwnerAlone)
{
    files.add("/halo.png", encodePng(*makeImage({4, 4}, Color::yellow)));
    lua.run(R"(
        g_attachedEffects.registerByImage(1, 'halo', '/halo', false)
        halo = g_attachedEffects.getById(1)
        halo:setOffset(10, 10)
        halo:setPulse(0, 100, 100)
        creature:attachEffect(halo))");

    // The offset grows with the picture.
    const std::pair<int, Rect> sizes[] = {
        {0, inCell(-10, -10, 4, 4)},
        {50, inCell(-15, -15, 6, 6)},
        {50, inCell(-20, -20, 8, 8)},
        {100, inCell(-10, -10, 4, 4)},
    };
    // The pulse adds up to 100 percent in 100 ms and takes it back in the next 100, so the side
    // goes 4, 6, 8, 4 and the offset 10, 15, 20, 10. The scale must not carry over to the owner,
    // or the body would grow as well.
    for (const auto& [wait, bounds] : sizes) {
        clock.advance(wait);
        EXPECT_EQ(shoot(*creature).boundsOf(Color::yellow), bounds);
        EXPECT_EQ(bodyBounds(), inCell(4, 4, 24, 24));
    }

    // A fade takes the place of the fixed opacity.
    lua.run("halo:setPulse(0, 0, 0); halo:setOpacity(0.1); halo:setFade(20, 80, 100)");
    // The opacity swings from 20 to 20 + 80 = 100 percent at one point per ms. It turns after 80
    // ms, so at 140 ms it is 100 - 60 = 40 percent, which is 102 of 255.
    for (const auto& [wait, level] : {std::pair{0, 51}, {40, 153}, {40, 255}, {60, 102}}) {
        clock.advance(wait);
        EXPECT_NEAR(shoot(*creature).at(cell.translated(-9, -9)).r, level, 2);
        EXPECT_EQ(bodyBounds(), inCell(4, 4, 24, 24));
    }
}

TEST_F(DrawingTest, ParticlesShowAtTheirOwnerUntilTheyAreDetached)
{
    // Radius, velocity and acceleration of 0 hold the single dot still, so its 8 by 8 pixels lie
    // centred on the corner of the owner's cell, from -4 to 4.
    files.add("/dots.qvps", "Particle\n  name: dot\n  position-radius: 0\n  velocity: 0\n  acceleration: 0\n"
                            "  duration: 100\n  size: 8 8\n  colors: #ff0000\n  colors-stops: 0\n"
                            "Effect\n  name: dots\n  System\n    Emitter\n      particle-type: dot\n"
                            "      burst-count: 1\n");
    ASSERT_TRUE(g_particles.importParticle("/dots"));

    const ThingPtr owners[] = {creature, Item::create(TestItem::ground)};
    for (const ThingPtr& owner : owners) {
        lua.set("owner", owner);
        lua.run("owner:attachParticleEffect('dots'); owner:attachParticleEffect('dots')");
        clock.advance(100);
        g_particles.poll();
        // The effect is attached twice and detached by name once, so one dot is left to see.
        EXPECT_EQ(lua.eval("owner:detachParticleEffectByName('rain'), owner:detachParticleEffectByName('dots')"),
                  "false, true");
        EXPECT_EQ(shoot(*owner).boundsOf(Color::red), inCell(-4, -4, 8, 8));

        lua.run("owner:clearAttachedParticlesEffect()");
        g_particles.poll();
        EXPECT_EQ(shoot(*owner).count(Color::red), 0);
        EXPECT_TRUE(g_particles.getRunningEffects().empty());
    }
    g_particles.terminate();
}

TEST_F(DrawingTest, APaperdollSurvivesAReloadAndLeavesNoStateBehind)
{
    lua.run(R"(
        g_paperdolls.register(1, 1)
        doll = g_paperdolls.getById(1)
        doll:setOnlyAddon(true)
        doll:setAddons(1)
        creature:attachPaperdoll(doll))");
    // The reload replaces the thing types while the paperdoll is attached, so it must not depend
    // on an old one.
    loadTestAssets(files);
    const Shot shot = shoot(*creature);
    EXPECT_EQ(shot.boundsOf(look(TestLook::human, 1)), inCell(0, 4, 8, 8));
    EXPECT_EQ(shot.at(cell.translated(16, 16)), look(TestLook::monster));

    // Beneath the creature the paperdoll is drawn first, so a left-over opacity of 0.1 would dim
    // the body and its colour would no longer match.
    lua.run("doll:setAddons(0); doll:setOnTop(false); doll:setOpacity(0.1)");
    EXPECT_EQ(bodyBounds(), inCell(4, 4, 24, 24));
}

TEST_F(DrawingTest, LightsComeFromTheCreatureItsEffectsAndTheDark)
{
    EXPECT_EQ(lightsOf(*creature), Texts{});
    creature->setLight({.intensity = 3, .color = 100});
    lua.run(R"(
        local glow, child = AttachedEffect.create(1, 2), AttachedEffect.create(110, 0)
        glow:setLight({intensity = 4, color = 5})
        glow:attachEffect(child)
        creature:attachEffect(glow))");
    // The creature comes first, then the effect, then its child, whose 6/206 was not set by the
    // script and comes from thing 110 itself.
    EXPECT_EQ(lightsOf(*creature), (Texts{"80 80: 3/100", "64 64: 4/5", "79 79: 6/206"}));

    const auto own = makeCreature<OwnCharacter>();
    g_map.setLight({.intensity = 250});
    own->setPosition(here);
    EXPECT_EQ(lightsOf(*own), Texts{});
    own->setPosition(here.translated(0, 0, 1));
    EXPECT_EQ(lightsOf(*own), Texts{"80 80: 2/215"});
}

TEST_F(DrawingTest, NestedEffectsStopAtTheirLimitsAndSaySo)
{
    // Every effect has a light, so the lights count the effects that a walk reached.
    lua.run(R"(
        function glow() local effect = AttachedEffect.create(1, 2); effect:setLight({intensity = 1}); return effect end
        -- Built from the bottom, each attachment sees the levels below it.
        tall = glow()
        for level = 2, 64 do local parent = glow(); parent:attachEffect(tall); tall = parent end
        creature:attachEffect(tall))");
    // 64 levels are just allowed, so the whole tower is walked. One more parent would make 65 and
    // is refused at attaching.
    EXPECT_EQ(lightsOf(*creature).size(), 64);
    EXPECT_EQ(log.warnings(), Texts{});
    lua.run("glow():attachEffect(tall)");
    EXPECT_EQ(log.count("attempt to nest attached effects more than 64 levels deep"), 1);
    lua.run("local a, b = glow(), glow(); a:attachEffect(b); b:attachEffect(a); a:attachEffect(a)");
    EXPECT_EQ(log.count("attempt to attach an attached effect to itself or to one of its children"), 2);

    const auto cutOff = [&](const char* build, size_t reached) {
        log.clear();
        lua.run(std::string("creature:clearAttachedEffects()\n") + build + "\ncreature:attachEffect(top)");
        // The walk stops at 64 when depth cuts it off and at 4096 when the total does: the second
        // build is only 40 levels deep, but doubles at each. Lights and drawing both walk the
        // effects, yet the warning may appear only once.
        EXPECT_EQ(lightsOf(*creature).size(), reached) << build;
        shoot(*creature);
        EXPECT_EQ(log.count("attached effect 0 holds effects more than 64 levels deep or more than 4096 in all"), 1)
            << build;
    };
    // Built from the top, no attachment sees the levels above it.
    cutOff(R"(
        top = glow()
        local last = top
        for level = 2, 100000 do local child = glow(); last:attachEffect(child); last = child end)",
           64);
    // Shared children stand for 2^40 draws.
    cutOff(R"(
        top = glow()
        for level = 2, 40 do
            local parent = glow(); parent:attachEffect(top); parent:attachEffect(top); top = parent
        end)",
           4096);

    // The long line is released without recursing once a level.
    lua.run("creature:clearAttachedEffects(); top = nil; tall = nil; collectgarbage()");
    // Arrivals still queued by the attachments above run here, while the fixture is whole.
    settle();
}

} // namespace
