/*
 * Compiles fragment shaders, draws with them and reads back the pixels, so that a uniform, texture
 * or program shows up as a colour. Shaders are registered under a name in the global manager,
 * mostly through Lua, then fetched and handed to the draw pools, which record draws for a later
 * frame. That delay is behind several tests: uniforms, programs and work from other threads must
 * still be right when the frame is made. Failures are checked through the captured log and the
 * missing registration.
 */
#include "framework/graphics/draw/draw_pool.h"
#include "framework/graphics/gl/painter.h"
#include "framework/graphics/shader/painter_shader_program.h"
#include "framework/graphics/shader/shader_manager.h"
#include "framework/graphics/texture/texture.h"
#include "support/core/log_capture.h"
#include "support/graphics/render_fixture.h"
#include "support/resources/mounted_resources.h"
#include "support/script/script_engine.h"

#include <thread>

namespace {

using Uniform = PainterShaderProgram::Uniform;

const DrawPoolManager& pools = g_drawPool;
constexpr Rect box(0, 0, 16, 16);

/// A fragment shader that can use every uniform of these tests.
std::string fragment(const std::string& color)
{
    // The color is a GLSL expression for a vec4, pasted into main. Uniforms that it does not use
    // are declared all the same, so one source fits all tests.
    return "varying mediump vec2 v_TexCoord; uniform sampler2D u_Tex0, u_Tex1, u_Tex2, u_Tex3;"
           "uniform float u_Time, u_MapZoom; uniform vec2 u_Resolution, u_WalkOffset; uniform int u_ItemId;"
           "void main() { gl_FragColor = " +
           color + "; }";
}

class Shaders : public RenderTest {
protected:
    // Returns null when nothing is registered under the name, as happens off the main thread.
    // Being static, it can be called from a lambda that captures nothing.
    static PainterShaderProgramPtr compile(const std::string& name, const std::string& color)
    {
        g_shaders.createFragmentShaderFromCode(name, fragment(color), false);
        return g_shaders.getShader(name);
    }

    Shot drawWith(const PainterShaderProgramPtr& program)
    {
        // The program has to be set before the rectangle is added, since it applies to the draws
        // that follow it.
        return render([&] {
            pools.setShaderProgram(program);
            pools.addTexturedRect(box, texture);
        });
    }

    ManualClock clock;
    MountedResources files;
    ScriptEngine lua;
    LogCapture log;
    // Each quarter has its own colour, red at the upper left and green at the upper right. As the
    // last member it is destroyed first, ahead of the base fixture.
    TexturePtr texture = std::make_shared<Texture>(makeQuarteredImage({16, 16}));
};

TEST_F(Shaders, ScriptsShaderGetsThePaintersUniformsAndItsExtraTextures)
{
    // Each channel tests one thing. Red takes the green of the drawn texture, 0 in the left
    // quarter and 255 in the right one. Green reads the second extra texture at x = 1.25, which
    // must wrap round to the red quarter, and multiplies by the time: 1 * 0.5 gives 128. Blue is
    // the width, 256 / 1024, or 64.
    files.add("fx/swap.frag", fragment("vec4(texture2D(u_Tex0, v_TexCoord).g, texture2D(u_Tex2, vec2(1.25, 0.25)).r * "
                                       "u_Time, u_Resolution.x / 1024.0, 1.0)"));
    files.add("fx/black.png", encodePng(*makeImage({8, 8}, Color::black)));
    files.add("fx/quarters.png", encodePng(*makeQuarteredImage({8, 8})));
    // The missing file must not take a slot. If it did, black would move to u_Tex2 and the green
    // channel would be 0. The unknown shader name is harmless.
    lua.run(R"(
        g_shaders.createFragmentShader('swap', '/fx/swap', true)
        g_shaders.addMultiTexture('swap', '/fx/missing')
        g_shaders.addMultiTexture('swap', '/fx/black')
        g_shaders.addMultiTexture('unknown', '/fx/black')
        g_shaders.getShader('swap'):addMultiTexture('/fx/quarters'))");
    const PainterShaderProgramPtr program = g_shaders.getShader("swap");
    ASSERT_TRUE(program && program->useFrameBuffer());

    clock.advance(500);
    const Shot shot = drawWith(program);
    EXPECT_TRUE(isNear(shot.at(2, 2), {0, 128, 64}));
    EXPECT_TRUE(isNear(shot.at(12, 2), {255, 128, 64}));

    log.clear();
    // Two slots are in use, so the first round fills the third and the second is refused, which
    // leaves exactly one error.
    lua.run("for i = 1, 2 do g_shaders.addMultiTexture('swap', '/fx/black') end");
    EXPECT_EQ(log.errors(), std::vector<std::string>{"Cannot add more multi textures to shader, the max is 3"});
}

TEST_F(Shaders, EachDrawKeepsTheUniformsOfItsOwnAction)
{
    const PainterShaderProgramPtr program = compile("item", "vec4(float(u_ItemId) / 255.0, u_MapZoom, 0.0, 1.0)");
    lua.run("g_shaders.setupItemShader('item') g_shaders.setupMapShader('item') g_shaders.setupItemShader('unknown')");
    for (const DrawPoolType type : {DrawPoolType::CREATURE_INFORMATION, DrawPoolType::FOREGROUND}) {
        const auto drawItem = [&](int id, int x) {
            // The action holds its own copies of the program and the id, so it stays valid after
            // drawItem returns. The three draws share one program, and each id must be set right
            // before its own draw, or they would all show the same one. The flag limits the
            // program to the next draw, so the plain rectangle at 40 keeps the texture's red.
            pools.setShaderProgram(program, true, [program, id] {
                program->setUniformValue(Uniform::ItemId, id);
                program->setUniformValue(Uniform::MapZoom, 1.0F);
            });
            pools.addTexturedRect(box.translated(x, 0), texture);
        };
        const Shot shot = render(
            [&] {
                drawItem(10, 0);
                drawItem(20, 20);
                drawItem(30, 20);
                pools.addTexturedRect(box.translated(40, 0), texture);
            },
            type);
        EXPECT_EQ(shot.at(0, 0), Rgba(10, 255, 0));
        // Two draws cover this place, and the later one, with id 30, is on top.
        EXPECT_EQ(shot.at(20, 0), Rgba(30, 255, 0));
        EXPECT_EQ(shot.at(40, 0), Color::red);
    }
}

TEST_F(Shaders, SilhouetteCannotBeReplacedAndNeedsNoRefresh)
{
    const PainterShaderProgramPtr other = compile("other", "vec4(1.0)");
    // The silhouette shader turns alpha 5 into full orange and drops alpha 2, so its threshold
    // lies between them.
    const auto faint = std::make_shared<Texture>(makeImage({4, 4}, Color(9, 9, 9, 5)));
    const auto clear = std::make_shared<Texture>(makeImage({4, 4}, Color(9, 9, 9, 2)));
    const Shot shot = render([&] {
        pools.setShaderProgram(g_painter->getReplaceColorShader());
        // While the silhouette shader is set, this call has no effect. Otherwise both rectangles
        // would come out white.
        pools.setShaderProgram(other, true);
        pools.addTexturedRect(box, faint, Color::orange);
        pools.addTexturedRect(box.translated(20, 0), clear, Color::orange);
    });
    EXPECT_EQ(shot.boundsOf(Color::orange), box);

    const DrawPool& pool = *pools.get(DrawPoolType::FOREGROUND);
    clock.advance(50);
    // The same 50 ms pass twice. A frame drawn with the silhouette alone does not ask to be
    // repainted, while one with an ordinary program does.
    EXPECT_FALSE(pool.canRepaint());
    drawWith(other);
    clock.advance(50);
    EXPECT_TRUE(pool.canRepaint());
}

TEST_F(Shaders, FailuresAreLoggedAndRegisterNothing)
{
    files.add("broken.frag", "void main( {");
    // A function that is declared but has no body compiles and is found missing when the program
    // is linked. The same goes for the source without a main further down.
    files.add("unlinked.frag", "vec4 absent(); void main() { gl_FragColor = absent(); }");
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"createFragmentShader('s', '/missing')",
         {"Unable to load shader source form file '/missing.frag': ",
          "Unable to load fragment shader 's' from source file '/missing.frag'"}},
        {"createFragmentShader('s', '/broken.frag')",
         {"Failed to compile shader: 0:", "Unable to load fragment shader 's' from source file '/broken.frag'"}},
        {"createFragmentShader('s', '/unlinked')", {"Unable to link shader 's' from file '/unlinked.frag'"}},
        {"createFragmentShaderFromCode('s', '\\255\\1 {')",
         {"Failed to compile shader: ", "Unable to load fragment shader 's'"}},
        {"createFragmentShaderFromCode('s', 'void helper() {}')", {"Unable to link shader 's'"}},
    };
    for (const auto& [call, messages] : cases) {
        log.clear();
        lua.run("g_shaders." + call);
        for (const std::string& message : messages)
            EXPECT_TRUE(log.contains(message)) << call << ": " << message;
        // All cases use the same name, so a program registered by one failure would also show in
        // the next.
        EXPECT_EQ(lua.eval("g_shaders.getShader('s')"), "nil");
    }
}

TEST_F(Shaders, FileNameGetsTheExtensionFragOnlyWhenItHasNone)
{
    files.add("fx/green.glsl", fragment("vec4(0.0, 1.0, 0.0, 1.0)"));
    // The dot in the directory name must not be taken for an extension, so ".frag" is still added
    // to "blue".
    files.add("fx/v1.2/blue.frag", fragment("vec4(0.0, 0.0, 1.0, 1.0)"));
    const std::pair<std::string, Color> cases[] = {{"/fx/green.glsl", Color::green}, {"/fx/v1.2/blue", Color::blue}};
    for (const auto& [file, color] : cases) {
        lua.run("g_shaders.createFragmentShader('" + file + "', '" + file + "')");
        const PainterShaderProgramPtr program = g_shaders.getShader(file);
        ASSERT_TRUE(program) << file;
        EXPECT_EQ(drawWith(program).at(2, 2), color) << file;
    }
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(Shaders, ProgramThatCannotLinkDrawsWithTheBuiltInOne)
{
    lua.run("g_shaders.createShader('empty') g_shaders.setupMapShader('empty')");
    // The green quarter in its usual place shows that the texture was drawn as it would be with no
    // custom shader.
    EXPECT_EQ(drawWith(g_shaders.getShader("empty")).boundsOf(Color::green), Rect(8, 0, 8, 8));
}

TEST_F(Shaders, FirstProgramKeepsItsNameAndIdsEndAt255)
{
    // Each name is created twice. The second call neither replaces the program nor uses up an id,
    // or s255 would not get 255. Past that the id is 0, which finds no program.
    lua.run("for i = 1, 257 do g_shaders.createShader('s' .. i, false) g_shaders.createShader('s' .. i, true) end");
    EXPECT_FALSE(g_shaders.getShader("s1")->useFrameBuffer());
    EXPECT_EQ(g_shaders.getShaderById(1), g_shaders.getShader("s1"));
    EXPECT_EQ(g_shaders.getShader("s255")->getId(), 255);
    EXPECT_EQ(g_shaders.getShader("s257")->getId(), 0);
    EXPECT_EQ(g_shaders.getShaderById(0), nullptr);
}

TEST_F(Shaders, WorkFromOtherThreadsWaitsForTheMainThreadAndFramesKeepTheirPrograms)
{
    // The other thread gets null because the program is not made there. The request waits in the
    // dispatcher until the main thread polls it below.
    std::jthread([] { EXPECT_EQ(compile("teal", "vec4(0.0, 1.0, 1.0, 1.0)"), nullptr); }).join();
    dispatchers.poll();
    pools.preDraw(DrawPoolType::LIGHT, [] {
        pools.setShaderProgram(g_shaders.getShader("teal"));
        pools.addFilledRect(box, Color::red);
    });
    // The frame was recorded with the program but is not yet on screen. It must keep the program
    // alive, as the registry is emptied before present() shows the cyan box.
    lua.run("g_shaders.clear()");
    EXPECT_EQ(g_shaders.getShaderById(1), nullptr);
    EXPECT_EQ(present().boundsOf({0, 255, 255}), box);
}

TEST_F(Shaders, ScreenShaderFiltersTheWholePictureUntilItIsRemoved)
{
    // Inverting turns the red box cyan and the black background white, so the pixel at 100, 100
    // proves that the filter covers more than the box.
    compile("invert", "vec4(1.0 - texture2D(u_Tex0, v_TexCoord + u_WalkOffset).rgb, 1.0)");
    lua.run("g_shaders.setupMapShader('invert')");
    render([] { pools.addFilledRect(box, Color::red); });
    for (const std::string removal : {"", "unknown"}) {
        // This offset would shift the picture by half its size. The box stays in its place, so the
        // offset is back at zero when the screen is drawn. It is set again in each round.
        g_shaders.getShader("invert")->setUniformValue(Uniform::WalkOffset, 0.5F, 0.5F);
        lua.run("g_shaders.setScreenShader('invert')");
        const Shot shot = present();
        EXPECT_EQ(shot.boundsOf({0, 255, 255}), box);
        EXPECT_EQ(shot.at(100, 100), Color::white);
        // Setting a name that no shader has takes the filter off, and the second round shows that
        // it can be put back afterwards.
        lua.run("g_shaders.setScreenShader('" + removal + "')");
        EXPECT_EQ(present().boundsOf(Color::red), box);
    }
}

TEST_F(Shaders, ScriptsReadTheDriverAndPreloadTextures)
{
    EXPECT_EQ(lua.eval("g_graphics.getViewportSize()"), "{height=256, width=256}");
    // These texts differ from one driver to the next, so only their being present and the leading
    // number of the version are checked.
    EXPECT_EQ(lua.eval("#g_graphics.getVendor() > 0, #g_graphics.getRenderer() > 0, "
                       "g_graphics.getVersion():find('^%d+%.%d+') ~= nil"),
              "true, true, true");
    EXPECT_EQ(lua.eval("g_atlas.getStats():sub(1, 16)"), "'map=size=512x512'");
    // Each of the two preload calls logs one failure, and the other two calls add none.
    lua.run("g_textures.preload('/missing') g_textures.preload() g_textures.liveReload() g_textures.clearCache()");
    EXPECT_EQ(log.count("Unable to load texture"), 2);
}

} // namespace
