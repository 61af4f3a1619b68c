/*
 * Checks the import, measuring and drawing of bitmap and outline fonts through the global font and
 * texture managers. The base fixture mounts a small drawn glyph sheet and a copy of a real outline
 * font; a test then writes a font description, imports it and compares sizes, log messages or
 * rendered pixels with numbers worked out from that sheet. Fonts, defaults and textures are global
 * state, so the fixture empties the managers when a test ends. The drawing tests add running
 * dispatchers and a render context to the same fixture.
 */
#include "framework/graphics/image/image.h"
#include "framework/graphics/text/cached_text.h"
#include "framework/graphics/text/font_manager.h"
#include "framework/graphics/text/ttf_loader.h"
#include "framework/graphics/texture/texture_manager.h"
#include "framework/util/bytes.h"
#include "support/core/log_capture.h"
#include "support/graphics/render_fixture.h"
#include "support/graphics/test_font.h"
#include "support/resources/mounted_resources.h"
#include "support/script/script_engine.h"

#include <climits>
#include <random>

namespace {

using Texts = std::vector<std::string>;

class Fonts : public testing::Test {
protected:
    Fonts()
    {
        // Four cells of 8 x 10 in two rows, for the space, "!", the double quote and "#".
        Image sheet(Size(16, 20));
        // Three inked columns from the cell's left edge make "!" 3 wide.
        sheet.blit({8, 0}, *makeImage({3, 8}, Color::white));
        // The ink starts one column into its cell and is 4 wide. Width is counted from the cell's
        // edge, so the quote is 5 wide.
        sheet.blit({1, 10}, *makeImage({4, 2}, Color::white));
        // This is column 7, row 9 of the quote's cell. With a height of 8 only rows 0 to 7 are
        // measured, so it must not widen the quote to 8.
        sheet.blit({7, 19}, *makeImage({1, 1}, Color::white));
        files.add("/fonts/sheet.png", encodePng(sheet));
        files.add("/data/fonts/ttf/Sans.ttf", outlineFont);
        TTFLoader::init();
    }

    ~Fonts() override
    {
        // The managers outlive the test, so a font or default left here would be seen by the next
        // one. This body runs before the members are destroyed, while the files are still mounted.
        g_fonts.clearFonts();
        g_textures.terminate();
        TTFLoader::terminate();
    }

    /// Later keys replace earlier ones.
    bool import(const std::string& name, const Texts& keys = {})
    {
        // The texture name is relative to the folder of the description. Without further keys this
        // is a valid font, so a test that adds one bad key knows what made the import fail.
        std::string text = "Font\n  name: " + name + "\n  texture: sheet\n  glyph-size: 8 10\n  height: 8\n";
        for (const std::string& key : keys)
            text += "  " + key + "\n";
        files.add("/fonts/font.qvfont", text);
        return g_fonts.importFont("/fonts/font");
    }

    // Read from the real file system, so this face must be installed. The ratios 0.602 and 0.73
    // used below belong to it.
    const std::string outlineFont = readRealFile("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    MountedResources files;
    LogCapture log;
};

class FontDrawing : public Fonts {
protected:
    // Declared before the context, so the dispatchers run before it is built and until it is gone.
    RunningDispatchers dispatchers;
    RenderContext context;
};

TEST_F(Fonts, GlyphsAreAsWideAsTheirInk)
{
    ASSERT_TRUE(import("pixel", {"space-width: 2", "y-offset: 1", "spacing: 1 0"}));
    const auto font = g_fonts.getFont("pixel");
    // The rectangles are 8 high, as the description's height says, although the cells are 10 high.
    const std::tuple<char, Rect, int> cases[] = {
        {' ', {0, 0, 2, 8}, 2},
        {'!', {8, 0, 3, 8}, 3},
        {'"', {0, 10, 5, 8}, 5}, // ink below the glyph height does not count
        {'#', {8, 10, 8, 8}, 8}, // an empty cell
        {'$', {}, 8},            // beyond the sheet
        {'\x7F', {}, 1},
    };
    for (const auto& [byte, textureRect, advance] : cases) {
        EXPECT_EQ(font->getGlyph(byte).textureRect, textureRect) << byte;
        EXPECT_EQ(font->getGlyph(byte).advance, advance) << byte;
    }
    // Width: 3 + 1 + 2 + 1 + 5 = 12, with spacing between the glyphs but not after the last.
    // Height: the y-offset of 1 plus 8.
    EXPECT_EQ(font->measureText("! \""), Size(12, 9));
}

TEST_F(Fonts, TextureNamedWithAnotherExtensionIsReadAndMeasuredFromThatFile)
{
    // A texture named without an extension is looked up as ".png"; one that has an extension is
    // opened as it stands.
    files.add("/fonts/sheet.bitmap", files.work.read("fonts/sheet.png"));
    ASSERT_TRUE(import("other", {"texture: sheet.bitmap"}));
    EXPECT_TRUE(log.errors().empty());
    const auto font = g_fonts.getFont("other");
    EXPECT_TRUE(font->getTexture());
    EXPECT_EQ(font->getGlyph('!').advance, 3);
}

TEST_F(Fonts, FixedWidthLeavesTheSpaceAlone)
{
    ASSERT_TRUE(import("fixed", {"fixed-glyph-width: 7"}));
    // The space has no ink and no space-width here, so it keeps its full cell of 8. The other two
    // take 7 in place of 3 and 5.
    EXPECT_EQ(g_fonts.getFont("fixed")->measureText("!\" ").width(), 7 + 7 + 8);
}

TEST_F(Fonts, FailedImportKeepsTheFontOfThatName)
{
    ASSERT_TRUE(import("pixel"));
    const auto original = g_fonts.getFont("pixel");
    // A cell 17 wide does not fit the sheet's 16 columns, and a first glyph has to be a byte
    // value, 0 to 255.
    for (const char* key : {"glyph-size: 0 10", "glyph-size: 8 -1", "glyph-size: 17 10", "first-glyph: -1",
                            "first-glyph: 256", "height: tall", "height: ~", "default: perhaps"}) {
        log.clear();
        EXPECT_FALSE(import("pixel", {key})) << key;
        EXPECT_EQ(log.count("Unable to load font from file '/fonts/font': "), 1) << key;
        // The very same object has to remain, not just some font of that name.
        EXPECT_EQ(g_fonts.getFont("pixel"), original) << key;
    }
    // Numbers at the limits of int are accepted as long as a cell fits across the sheet.
    EXPECT_TRUE(import("huge", {"glyph-size: 1 2147483647", "height: 2147483647", "space-width: -2147483648"}));
}

TEST_F(Fonts, OneImportClaimsAtMostOneDefault)
{
    const auto defaults = [] {
        const auto widgetFont = g_fonts.getDefaultWidgetFont();
        return g_fonts.getDefaultFont()->getName() + " " + (widgetFont ? widgetFont->getName() : "-");
    };
    // With nothing imported there is no default to fall back on, so the result is null.
    EXPECT_FALSE(g_fonts.getFont("a"));
    import("a", {"widget-default: true"});
    // As the first font, a becomes the default, and that uses up its claim despite its key. Next,
    // b fills the empty widget slot unasked, and c finds both taken.
    EXPECT_EQ(defaults(), "a -");
    import("b");
    import("c");
    EXPECT_EQ(defaults(), "a b");
    import("d", {"default: true", "widget-default: true"});
    EXPECT_EQ(defaults(), "d b");
    import("e", {"widget-default: true"});
    EXPECT_EQ(defaults(), "d e");

    import("d");
    // The second import replaces the font under the name d, but the default remains the old
    // object. Names are case-sensitive, so D is unknown: it logs an error and yields the default.
    EXPECT_NE(g_fonts.getFont("d"), g_fonts.getDefaultFont());
    EXPECT_EQ(g_fonts.getFont("D"), g_fonts.getDefaultFont());
    EXPECT_EQ(log.errors(), (Texts{"Font 'a' not found", "Font 'D' not found"}));
}

TEST_F(Fonts, OutlineFontsAreNamedAfterFileSizeAndStroke)
{
    files.add("/my.fonts/Bold.OTF", outlineFont);
    files.add("/my.fonts/Thin.ttf", outlineFont);
    // A name is made of the file's base name and the size. Only a positive stroke adds its width
    // and colour: 1, 2, 171 with full alpha become 0102abff.
    EXPECT_EQ(g_fonts.loadTTFFont("Sans", 12, 0, Color::red), "Sans_12");
    EXPECT_EQ(g_fonts.loadTTFFont("Sans", 13, -2, Color::red), "Sans_13");
    EXPECT_EQ(g_fonts.loadTTFFont("/my.fonts/Bold.OTF", 14, 2, Color(1, 2, 171)), "Bold_14_s2_0102abff");
    // The extension is cut before the folders, so the dot in the folder's name ends the name.
    EXPECT_EQ(g_fonts.loadTTFFont("/my.fonts/Thin", 9, 0, Color::red), "my_9");
    EXPECT_EQ(g_fonts.getDefaultFont()->getName(), "Sans_12");
    EXPECT_EQ(log.errors(), Texts{});
}

TEST_F(Fonts, StrokeWidensEveryAdvance)
{
    // Every glyph of this face advances by 0.602 of the size.
    EXPECT_EQ(TTFLoader::load("Sans", 20, 0, Color::black)->measureText("i W\xE9").width(), 4 * 12);
    // 0.602 x 20 is 12.04, which rounds to 12. The stroke of 2 is added once to each of the four
    // advances, the space's included.
    EXPECT_EQ(TTFLoader::load("Sans", 20, 2, Color::black)->measureText("i W\xE9").width(), 4 * 14);
}

TEST_F(Fonts, UnusableOutlineFontsAreRefusedWithTheirReason)
{
    files.add("/empty.ttf", "");
    files.add("/text.ttf", "no font");
    const std::tuple<std::string, int, int, std::string> cases[] = {
        {"/Sans", 12, 0, "TTF font file not found: /Sans (searched in /data/fonts/ and other locations)"},
        {"/empty", 12, 0, "Failed to read TTF file: /empty"},
        {"/text", 12, 0, "Failed to load TTF font: /text"},
        {"Sans", 0, 0, "Failed to set font size: Sans"},
        {"Sans", 1023, 0, "Failed to set font size: Sans"},
        {"Sans", 12, INT_MAX, "Failed to set font size: Sans"},
    };
    for (const auto& [file, size, stroke, reason] : cases) {
        log.clear();
        EXPECT_EQ(g_fonts.loadTTFFont(file, size, stroke, Color::black), "");
        // Two messages are expected in this order: the loader's reason, then the manager's
        // summary.
        EXPECT_EQ(log.errors(), (Texts{reason, "Failed to load TTF font: " + file}));
    }
    EXPECT_FALSE(g_fonts.getDefaultFont());
}

TEST_F(Fonts, DamagedOutlineFontIsLoadedOrRefused)
{
    // The fixed seed repeats the same damage in every run. One round in three also cuts the file
    // short, and every second round adds a stroke.
    std::mt19937 random(1);
    for (int round = 0; round < 30; ++round) {
        std::string damaged =
            outlineFont.substr(0, round % 3 == 0 ? random() % outlineFont.size() : outlineFont.size());
        for (int i = 0; i < 300; ++i)
            damaged[random() % damaged.size()] = static_cast<char>(random());
        files.add("/damaged.ttf", damaged);
        log.clear();
        const bool loaded = TTFLoader::load("/damaged", 10, round % 2, Color::black) != nullptr;
        // Either outcome will do, but a refusal has to be logged and a success must log nothing.
        EXPECT_EQ(loaded, log.errors().empty());
    }
}

TEST_F(Fonts, ScriptsImportAndClearFonts)
{
    import("pixel");
    ScriptEngine lua;
    EXPECT_EQ(
        lua.eval("g_fonts.importFont('Sans.ttf'), g_fonts.importFontWithSize('Sans.ttf', 15), g_fonts.importFont(nil)"),
        "true, true, false");
    EXPECT_EQ(lua.eval("g_fonts.fontExists('Sans_12'), g_fonts.fontExists('Sans_15'), g_fonts.fontExists('sans_12')"),
              "true, true, false");
    lua.run("g_fonts.clearFonts()");
    // The size is ignored for a bitmap font, so -1 still imports it. The expressions run in order,
    // and the last one sees that import.
    EXPECT_EQ(
        lua.eval(
            "g_fonts.fontExists('pixel'), g_fonts.importFontWithSize('/fonts/font', -1), g_fonts.fontExists('pixel')"),
        "false, true, true");
}

TEST_F(FontDrawing, BitmapTextShowsItsGlyphsInTheColour)
{
    ASSERT_TRUE(import("pixel"));
    const Shot shot = context.render([] { g_fonts.getFont("pixel")->drawText("!$\"", {20, 30, 100, 20}, Color::red); });
    EXPECT_EQ(shot.boundsOf(Color::red), Rect(20, 30, 3 + 8 + 5, 8));
    EXPECT_EQ(shot.count(Color::red), 3 * 8 + 4 * 2);
    // The quote starts at 20 + 3 + 8 = 31 and its ink covers columns 32 to 35 of rows 30 and 31,
    // so this is its last pixel.
    EXPECT_EQ(shot.at(35, 31), Rgba(Color::red));
}

TEST_F(FontDrawing, FontWithoutItsTextureLaysTextOutAndDrawsNothing)
{
    ASSERT_TRUE(import("ghost", {"texture: missing", "y-offset: 2", "spacing: 1 3", "fixed-glyph-width: 7"}));
    // The missing texture is reported, yet the import succeeds and the font can even become the
    // default.
    EXPECT_EQ(log.errors(), (Texts{"Unable to load texture '/fonts/missing': unable to open file "
                                   "'/fonts/missing.png': not found"}));
    const auto font = g_fonts.getFont("ghost");
    EXPECT_EQ(font, g_fonts.getDefaultFont());
    EXPECT_FALSE(font->getTexture());
    // Only the spacing takes room: between the glyphs of a line, and between the lines.
    EXPECT_EQ(font->measureText("ab\ncd"), Size(1, 2 + 8 + 3 + 8));
    EXPECT_EQ(font->getGlyph('a').size, Size(-1, -1));
    EXPECT_EQ(context.render([&] { font->drawText("ab", {0, 0, 100, 20}, Color::red); }).count(Color::red), 0);
}

TEST_F(FontDrawing, StrokeSurroundsTheFillOfAnOutlineGlyph)
{
    // The stroke's colour is fixed at loading and the fill's at drawing, so the picture can tell
    // them apart.
    const auto draw = [this](int stroke) {
        const auto font = TTFLoader::load("Sans", 40, stroke, Color::blue);
        return context.render([&] { font->drawText("H", {20, 30, 100, 100}, Color::white); });
    };
    // The capitals of this face are 0.73 of the size high.
    EXPECT_NEAR(draw(0).boundsOf(Color::white).height(), 29, 1);

    const Shot shot = draw(2);
    const Rect fill = shot.boundsOf(Color::white);
    EXPECT_NEAR(fill.height(), 29, 1);
    // The points above and below lie over the stems, because an H is open between them.
    for (const Point outside :
         {Point(fill.left() - 2, fill.verticalCenter()), Point(fill.left() + 1, fill.top() - 2),
          Point(fill.right() + 2, fill.verticalCenter()), Point(fill.right() - 1, fill.bottom() + 2)})
        EXPECT_EQ(shot.at(outside), Rgba(Color::blue));
}

TEST_F(FontDrawing, CachedTextFollowsEveryChange)
{
    CachedText text;
    const auto bounds = [&](const Rect& rect) {
        return context.render([&] { text.draw(rect, Color::green); }).boundsOf(Color::green);
    };
    const Rect rect(10, 10, 100, 40);
    text.setText("ab");
    EXPECT_FALSE(bounds(rect).isValid());
    EXPECT_EQ(text.getTextSize(), Size(-1, -1));

    text.setFont(makeTestFont("font"));
    // Centred by default: 10 + (100 - 20) / 2 = 50 and 10 + (40 - 12) / 2 = 24.
    EXPECT_EQ(bounds(rect), Rect(50, 24, 20, 12));
    text.setAlign(Fw::AlignTopLeft);
    EXPECT_EQ(bounds(rect), Rect(10, 10, 20, 12));
    text.setText("abc");
    EXPECT_EQ(bounds(rect), Rect(10, 10, 30, 12));
    text.setFont(makeTestFont("small", 4, 5));
    EXPECT_EQ(bounds(rect), Rect(10, 10, 12, 5));
    // Only the rectangle changes here, and that alone has to refresh the cached coordinates.
    EXPECT_EQ(bounds(rect.translated(1, 0)), Rect(11, 10, 12, 5));
    text.setText("a");
    EXPECT_FALSE(bounds(Rect()).isValid());
}

} // namespace
