/*
 * Runs particle effects from text definitions to pixels, under a clock that moves only when a test
 * moves it. A test writes a definition into a mounted file, imports it into the global particle
 * manager, creates an effect from it and then polls in steps of 16.6 ms, after which positions,
 * sizes and colours can be compared with worked-out values. The manager is shared by all tests, so
 * the fixture empties it after each one. The last tests draw an effect and reach the manager from
 * Lua.
 */
#include "framework/graphics/particles/particle_effect.h"
#include "framework/graphics/particles/particle_manager.h"
#include "framework/graphics/particles/particle_system.h"
#include "framework/graphics/texture/texture_manager.h"
#include "support/core/log_capture.h"
#include "support/graphics/render_fixture.h"
#include "support/resources/mounted_resources.h"
#include "support/script/script_engine.h"

namespace {

using Texts = std::vector<std::string>;

// Depth counts levels of two spaces, the nesting of the definition format. A line may bring
// further spaces of its own, which is how the keys of an affector end up one level below its name.
std::string indented(int depth, const Texts& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += std::string(2 * static_cast<size_t>(depth), ' ') + line + "\n";
    return text;
}

class Particles : public testing::Test {
protected:
    // The body runs before the members are destroyed, so the managers shut down while the clock,
    // the mounted files and the log capture still exist. The effect is let go first.
    ~Particles() override
    {
        effect = nullptr;
        g_particles.terminate();
        g_textures.terminate();
    }

    // Every call writes the same path, so a test can import one text after another. Types from
    // earlier imports stay in the manager, and the path is given to it without its extension.
    bool import(const std::string& text)
    {
        files.add("/fx.qvps", text);
        return g_particles.importParticle("/fx");
    }

    /// Starts an effect of one particle at rest that lives for ten seconds, unless the keys say otherwise.
    void start(const Texts& particleKeys, const Texts& emitterKeys = {}, const Texts& affector = {})
    {
        // The caller's keys follow the defaults, and a later key wins, so a test names just what
        // it changes. The affector is indented like the Emitter, as its sibling in the System.
        ASSERT_TRUE(
            import("Particle\n" +
                   indented(1, {"name: dot", "position-radius: 0", "velocity: 0", "acceleration: 0", "duration: 10"}) +
                   indented(1, particleKeys) + "Effect\n  name: fx\n  System\n    Emitter\n" +
                   indented(3, {"particle-type: dot", "burst-count: 1", "burst-rate: 0"}) + indented(3, emitterKeys) +
                   indented(2, affector)));
        effect = g_particles.createEffect("fx");
        // An ASSERT here would return from this helper alone and let the test run on with a null
        // effect. The exception ends the test.
        if (!effect)
            throw std::runtime_error("the effect could not be created");
    }

    // One poll runs exactly one simulation step of 16.6 ms, so 60 steps make 0.996 s and not a
    // full second. The expected values in the tests below depend on this.
    void step(int count)
    {
        for (int i = 0; i < count; ++i) {
            clock.advanceMicros(16'600);
            g_particles.poll();
        }
    }

    const std::vector<Particle>& particles() const { return effect->getSystems().at(0)->getParticles(); }
    // With no live particle, at() throws instead of reading past the end. Fetch the reference
    // again after a step, since the vector it points into may have changed.
    const Particle& particle() const { return particles().at(0); }

    ManualClock clock;
    MountedResources files;
    LogCapture log;
    ParticleEffectPtr effect;
};

TEST_F(Particles, LaterKeysOfATypeOverrideEarlierOnes)
{
    // Here "max-velocity" replaces just the upper end of the default "velocity: 0", and
    // "final-size" just the second of the two sizes that "size" sets. The unknown key does not
    // make the import fail.
    start({"position-angle: 90", "max-velocity: 5", "size: 16 16", "final-size: 4 4", "composition-mode: additive",
           "unknown: x"});
    const ParticleType& type = *g_particles.getParticleType("dot");
    // The position angle is kept in radians, 90 degrees being about 1.5708, while the velocity
    // angle below stays in degrees.
    EXPECT_FLOAT_EQ(type.positionAngle.min, 1.5707965f);
    EXPECT_FLOAT_EQ(type.positionAngle.max, 1.5707965f);
    EXPECT_EQ(std::pair(type.velocity.min, type.velocity.max), std::pair(0.0f, 5.0f));
    EXPECT_EQ(type.velocityAngle.max, 360);
    EXPECT_EQ(std::pair(type.startSize, type.finalSize), std::pair(Size(16, 16), Size(4, 4)));
    EXPECT_EQ(type.compositionMode, CompositionMode::NORMAL);
    EXPECT_EQ(type.colors, std::vector{Color(255, 255, 255, 128)});
}

TEST_F(Particles, BadDefinitionEndsTheImportAndKeepsWhatCameBefore)
{
    const std::pair<std::string, std::string> cases[] = {
        {"colors: red green blue", "particle colors must be equal to colorstops-1"},
        {"colors: nocolor", "failed to cast value"},
        {"colors-stops: half", "failed to cast value"},
        {"min-duration: long", "QVML error"},
    };
    for (const auto& [key, reason] : cases) {
        // Without this, a message from an earlier case could satisfy the check of a later one.
        log.clear();
        EXPECT_FALSE(import("Particle\n  name: good\nParticle\n  name: bad\n  " + key + "\n"));
        EXPECT_TRUE(log.contains("Could not load particles file /fx: " + reason)) << key;
    }
    // The type before the broken one was already registered when the import stopped.
    EXPECT_TRUE(g_particles.getParticleType("good"));
    EXPECT_FALSE(g_particles.getParticleType("bad"));
}

TEST_F(Particles, EffectFindsItsParticleTypeWhenItIsCreated)
{
    import("Effect\n  name: fx\n  System\n    Emitter\n      particle-type: late\n    WindAffector\n");
    // The import accepts an effect whose particle type is not defined yet. The name is looked up
    // here, so the same effect can be created once a second import has brought the type in.
    EXPECT_FALSE(g_particles.createEffect("fx"));
    EXPECT_FALSE(g_particles.createEffect("other"));
    EXPECT_EQ(log.errors(), (Texts{"Failed to create effect 'fx': emitter didn't provide a valid particle type",
                                   "Failed to create effect 'other': effect type not found"}));
    EXPECT_TRUE(g_particles.getRunningEffects().empty());

    import("Particle\n  name: late\n");
    EXPECT_TRUE(g_particles.createEffect("fx"));
}

TEST_F(Particles, EmitterBurstsAtItsRateBetweenDelayAndEnd)
{
    start({}, {"delay: 1", "duration: 2", "burst-rate: 2", "burst-count: 3"});
    // Steps add up. After 60 the time is 0.996 s, just short of the delay, and the 61st reaches
    // 1.013 s and the first burst. The 91st passes 1.5 s for the second. Further bursts follow at
    // 2 and 2.5 s, and none at 3 s, where the duration, counted from the end of the delay, is
    // over: 4 bursts of 3 make 12. Particles live ten seconds, so none has gone.
    const std::pair<int, size_t> stepsAndParticles[] = {{60, 0}, {1, 3}, {29, 3}, {1, 6}, {200, 12}};
    for (const auto& [steps, count] : stepsAndParticles) {
        step(steps);
        EXPECT_EQ(particles().size(), count);
    }
}

TEST_F(Particles, TimeLeftOverCountsTowardsTheNextPoll)
{
    // At 1000 pixels a second a step moves the particle 16.6 pixels, so its position tells how
    // many steps have run.
    start({"velocity: 1000", "velocity-angle: 0"});
    clock.advance(16);
    g_particles.poll();
    EXPECT_TRUE(particles().empty());
    // Now 50 ms have passed: three steps take 49.8 ms and 0.2 ms is kept. The 16.4 ms added below
    // complete the fourth step.
    clock.advance(34);
    g_particles.poll();
    EXPECT_NEAR(particle().getPosition().x, 3 * 16.6, 0.01);
    clock.advanceMicros(16'400);
    g_particles.poll();
    EXPECT_NEAR(particle().getPosition().x, 4 * 16.6, 0.01);
}

TEST_F(Particles, MotionFollowsTheAnglesOnScreen)
{
    // The point lies 500 pixels away, in the direction 0.6, -0.8. A pull of 100 moves the particle
    // about 49 pixels in a second, which gives 29.3 and -39.
    const Texts towardsUpperRight = {"AttractionAffector", "  position: 300 -400", "  acceleration: 100"};
    Texts repelling = towardsUpperRight;
    repelling.emplace_back("  repelish: true");
    const struct {
        const char* what;
        Texts keys;
        Texts affector;
        PointF afterOneSecond;
    } cases[] = {
        {"velocity turns counter-clockwise", {"velocity: 100", "velocity-angle: 90"}, {}, {0, -100}},
        {"the burst position turns clockwise", {"position-radius: 50.5", "position-angle: 90"}, {}, {0, 50}},
        {"acceleration", {"acceleration: 100", "acceleration-angle: 180"}, {}, {-49, 0}},
        {"frozen physics", {"velocity: 100", "velocity-angle: 0", "ignore-physics-after: 0.5"}, {}, {51.5, 0}},
        {"gravity pulls down", {}, {"GravityAffector", "  gravity: 100"}, {0, 49}},
        {"for its duration after its delay",
         {},
         {"GravityAffector", "  gravity: 100", "  angle: 0", "  delay: 0.5", "  duration: 0.25"},
         {9.5, 0}},
        {"attraction", {}, towardsUpperRight, {29.3, -39}},
        {"repulsion", {}, repelling, {-29.3, 39}},
        {"no pull from the point itself", {}, {"AttractionAffector"}, {0, 0}},
        {"drag",
         {"velocity: 100", "velocity-angle: 0"},
         {"AttractionAffector", "  acceleration: 0", "  velocity-reduction-percent: 100"},
         {63.4, 0}},
    };
    for (const auto& c : cases) {
        start(c.keys, {}, c.affector);
        step(60);
        EXPECT_NEAR(particle().getPosition().x, c.afterOneSecond.x, 0.6) << c.what;
        EXPECT_NEAR(particle().getPosition().y, c.afterOneSecond.y, 0.6) << c.what;
    }
}

TEST_F(Particles, SizeChangesByWholePixelsASecond)
{
    start({"start-size: 16 16", "final-size: 0 0", "random-size-multiplier: 2 2", "duration: 1.5"},
          {"position: 100 50"});
    step(1);
    // The multiplier doubles 16 to 32, and the rectangle is centred on the emitter: 100 - 16 = 84
    // and 50 - 16 = 34.
    EXPECT_EQ(particle().getRect(), Rect(84, 34, 32, 32));
    step(90);
    // The size after 91 steps fits an age of 90, or 1.494 s of 1.5. Of the 32 pixels 31.87 should
    // be gone, but whole ones are taken off, so one is left.
    EXPECT_EQ(particle().getRect(), Rect(100, 50, 1, 1));
}

TEST_F(Particles, ColourBlendsBetweenItsStops)
{
    const struct {
        Texts keys;
        int steps;
        Color expected;
    } cases[] = {
        {{"colors: #ff0000 #00ff00 #0000ff", "colors-stops: 0 0.5 1"}, 16, {128, 126, 0}},
        {{"colors: #ff0000 #00ff00 #0000ff", "colors-stops: 0 0.5 1"}, 46, {0, 129, 125}},
        {{"colors: #ff0000 #00ff00", "colors-stops: 0 0.1"}, 30, Color::green},
        {{"colors: #ff0000 #00ff00", "colors-stops: 0.5 1"}, 10, Color::red},
        {{"colors: #ff0000 #00ff00", "colors-stops: 0.5 0.5"}, 10, Color::red},
        {{"colors: #0000ff"}, 10, Color::blue},
    };
    // A copy, because a key is added to it. The last case has a single key of its own, so keys[1]
    // below exists only after that.
    for (auto c : cases) {
        c.keys.emplace_back("duration: 1");
        start(c.keys);
        step(c.steps);
        EXPECT_TRUE(isNear(particle().getColor(), c.expected, 1)) << c.keys[1];
    }
}

TEST_F(Particles, EndlessParticleKeepsItsFirstColourAndSize)
{
    start({"duration: -1", "colors: #ff0000 #0000ff", "colors-stops: 0 1", "final-size: 0 0"});
    // Over three seconds pass, yet with no end there is no fraction of a lifetime by which to
    // blend or shrink.
    step(200);
    EXPECT_EQ(particle().getColor(), Color::red);
    EXPECT_EQ(particle().getRect().size(), Size(32, 32));
}

TEST_F(Particles, EffectLeavesTheManagerWhenFinishedOrAbandoned)
{
    start({"duration: 0.1"}, {"duration: 0.1"});
    step(20);
    // The manager has let go of the effect, while the fixture's pointer still keeps it alive to be
    // asked.
    EXPECT_TRUE(effect->isFinished());
    EXPECT_TRUE(g_particles.getRunningEffects().empty());

    start({});
    step(20);
    EXPECT_EQ(g_particles.getRunningEffects().size(), 1);
    // This was the last reference outside the manager. The effect is dropped at the next poll, not
    // at once, hence the step below.
    effect = nullptr;
    step(1);
    EXPECT_TRUE(g_particles.getRunningEffects().empty());
}

TEST_F(Particles, AbsurdNumbersTakeBoundedMemory)
{
    // 3e38 still fits in a float, whose limit is about 3.4e38, but the span from -3e38 to 3e38
    // does not and becomes infinite.
    const std::string huge = "3" + std::string(38, '0');
    start({"velocity: " + huge, "min-acceleration: -" + huge, "max-acceleration: " + huge,
           "size: 2147483647 -2147483648", "random-size-multiplier: -1e30 1e30", "position-radius: " + huge},
          {"burst-rate: " + huge, "burst-count: 2147483647"}, {"AttractionAffector"});
    step(3);
    EXPECT_EQ(particles().size(), ParticleSystem::maxParticles);

    // Bursts of no particles never reach the particle limit, so something else has to end the
    // emission within a step.
    start({}, {"burst-rate: " + huge, "burst-count: 0"});
    step(3);
    EXPECT_TRUE(particles().empty());

    // Systems are short to write, so the bound is for the whole effect.
    const std::string system = "  System\n    Emitter\n      particle-type: dot\n      burst-count: 2147483647\n";
    ASSERT_TRUE(import("Particle\n  name: dot\n  duration: 0.1\nEffect\n  name: many\n" + system + system + system));
    effect = g_particles.createEffect("many");
    const auto liveParticles = [this] {
        size_t count = 0;
        for (const ParticleSystemPtr& system : effect->getSystems())
            count += system->getParticles().size();
        return count;
    };
    // The three systems share one limit, so the sum over them is checked.
    step(1);
    EXPECT_EQ(liveParticles(), ParticleSystem::maxParticles);
    // The next bursts come a second later, when the room of the first particles is free again.
    step(10);
    EXPECT_EQ(liveParticles(), 0);
    // This makes 66 steps, about 1.096 s: after the second burst, which the 61st step brings, and
    // before its particles reach their 0.1 s.
    step(55);
    EXPECT_EQ(liveParticles(), ParticleSystem::maxParticles);
}

TEST_F(Particles, AreDrawnAroundTheOrigin)
{
    const RunningDispatchers dispatchers;
    RenderContext context;
    const auto draw = [this] {
        effect->draw({100, 50});
        // Drawn after the effect, this shows that the effect's offset does not leak into later
        // draws.
        g_drawPool.addFilledRect({0, 0, 2, 2}, Color::yellow);
    };
    start({"size: 8 8", "colors: #ff0000"});
    step(1);
    const Shot plain = context.render(draw);
    EXPECT_EQ(plain.boundsOf(Color::red), Rect(96, 46, 8, 8));
    EXPECT_EQ(plain.boundsOf(Color::yellow), Rect(0, 0, 2, 2));

    files.add("/spark.png", encodePng(*makeQuarteredImage({8, 8})));
    // White leaves the texture's own colours unchanged. The green quarter is the upper right one,
    // so it starts at the particle's centre in x and at its top in y.
    start({"size: 8 8", "colors: #ffffff", "texture: /spark"});
    step(1);
    EXPECT_EQ(context.render(draw).boundsOf(Color::green), Rect(100, 46, 4, 4));
    // The render context is a local and goes before the fixture's destructor runs, so the effect
    // and the textured type are released here while it still exists.
    effect = nullptr;
    g_particles.terminate();
}

TEST_F(Particles, ScriptsSeeTheEffectTypes)
{
    files.add("/fx.qvps", "Effect\n  name: glow\n  description: A soft light\n");
    ScriptEngine lua;
    EXPECT_EQ(lua.eval("g_particles.importParticle('/fx'), g_particles.importParticle('/missing')"), "true, false");
    // The script keeps its own reference to the type, which still answers after the manager has
    // been emptied.
    lua.run("glow = g_particles.getEffectsTypes().glow; g_particles.terminate()");
    EXPECT_EQ(lua.eval("glow:getName(), glow:getDescription(), g_particles.getEffectsTypes()"),
              "'glow', 'A soft light', {}");
    EXPECT_EQ(lua.eval("ParticleEffectType.create():getName()"), "''");
}

} // namespace
