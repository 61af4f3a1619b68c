/*
 * Turns a font file into a bitmap font: one sheet texture of 16 by 16 cells, and a table that says
 * for each byte where its picture lies and how it is placed on the line. A load finds and reads
 * the file, opens it as a face, rasterises its glyphs, measures the line and fills the sheet. The
 * FreeType handle is shared by all loads, so `init` has to come before `load`. A step that fails
 * logs an error and yields null.
 */
#include "framework/graphics/text/ttf_loader.h"

#include "framework/core/logger.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/text/bitmap_font.h"
#include "framework/graphics/text/glyph_rasterizer.h"
#include "framework/graphics/texture/texture.h"
#include "framework/resources/resource_manager.h"
#include "framework/util/bytes.h"
#include "framework/util/cast.h"
#include "framework/util/strings.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// The lower bytes, the control characters, get no picture. Their cells stay empty in the sheet, so
// that a cell's place follows from the byte alone.
constexpr int firstGlyph = 32;
constexpr int deleteByte = 127;
constexpr int cellsPerSide = 16;
/// Between two cells, so that filtering does not reach into the neighbour.
constexpr int cellGap = 2;

using RasterGlyphs = std::vector<RasterGlyph>;

// Faces are opened from this handle and must be closed before it goes; `loadFont` drops its face
// before it returns.
stdext::unique_handle<FT_LibraryRec_, FT_Done_FreeType> library;

/// Empty when there is no such file.
std::string findFontFile(std::string name)
{
    // Case is ignored for this test only: "Sans.TTF" is looked up as it is spelt, while "Sans"
    // becomes "Sans.ttf".
    const std::string lower = stdext::lowercase(name);
    if (!lower.ends_with(".ttf") && !lower.ends_with(".otf"))
        name += ".ttf";
    if (name.starts_with('/'))
        return g_resources.fileExists(name) ? name : "";
    // The first hit wins, so a file at the bare relative path goes before one in the fonts
    // folders.
    for (const char* directory : {"", "/data/fonts/ttf/", "data/fonts/ttf/"}) {
        if (g_resources.fileExists(directory + name))
            return directory + name;
    }
    return "";
}

bool fitsSheet(int64_t glyphSide)
{
    // In 64 bits, so that a huge size cannot overflow before it is compared. With a limit of 4096
    // the longest side that passes is 254, for 16 * (254 + 2) = 4096.
    return cellsPerSide * (glyphSide + cellGap) <= g_graphics.getMaxTextureSize();
}

bool fitsSheet(Size glyphSize)
{
    return fitsSheet(std::max(glyphSize.width(), glyphSize.height()));
}

/// One entry for each byte; none when a glyph is too large for a texture of them all.
std::optional<RasterGlyphs> rasterize(FT_Face face, int strokeWidth, Color strokeColor)
{
    GlyphRasterizer rasterizer(library.get(), face, strokeWidth, strokeColor);
    // Bytes that fail to load keep a default entry.
    RasterGlyphs glyphs(256);
    for (int byte = firstGlyph; byte < std::ssize(glyphs); ++byte) {
        if (!rasterizer.load(byte))
            continue;
        // Checked before rendering, to spare the work on an oversized glyph, and again afterwards,
        // because the sheet is laid out from the real sizes.
        if (!fitsSheet(rasterizer.getExpectedSize()))
            return std::nullopt;
        glyphs[byte] = rasterizer.render();
        if (!fitsSheet(glyphs[byte].picture.getSize()))
            return std::nullopt;
    }
    return glyphs;
}

/// Copies the pictures into one texture and notes in `table` where each one went.
TexturePtr makeSheet(const RasterGlyphs& glyphs, BitmapFont::GlyphTable& table)
{
    Size cell;
    // The widest and the tallest glyph may be different ones: pictures of 10x14 and 12x9 make a
    // cell of 12x14, 14x16 with the gap, and a sheet of 224x256.
    for (const RasterGlyph& glyph : glyphs)
        cell = cell.expandedTo(glyph.picture.getSize());
    cell += {cellGap, cellGap};

    const auto sheet = std::make_shared<Image>(cell * cellsPerSide);
    for (int byte = firstGlyph; byte < std::ssize(glyphs); ++byte) {
        const Image& picture = glyphs[byte].picture;
        if (picture.getSize().isEmpty())
            continue;
        // The byte 65 goes to column 1, row 4; with cells of 14x16 that is the pixel (14, 64).
        const Rect area(cell.width() * (byte % cellsPerSide), cell.height() * (byte / cellsPerSide), picture.getSize());
        table[byte].textureRect = area;
        // Not a blit: the white of the transparent pixels keeps filtered edges from darkening.
        for (int y = 0; y < area.height(); ++y)
            std::memcpy(sheet->getPixel(area.x(), area.y() + y), picture.getPixel(0, y), size_t{4} * area.width());
    }

    auto texture = std::make_shared<Texture>(sheet);
    texture->setSmooth(true);
    return texture;
}

/// The line grows to hold the glyphs that reach above the ascender or below the face's line height.
BitmapFont::Metrics measureLine(const RasterGlyphs& glyphs, int ascender, int faceLineHeight)
{
    // Measured downwards from the top of the unextended line. With an ascender of 12, a glyph of
    // bearing 15 and height 20 spans -3 to 17, so the line needs 20 pixels and a `yOffset` of 3.
    // Starting at 0 keeps that offset from going negative.
    int64_t highest = 0;
    int64_t lowest = 0;
    for (const RasterGlyph& glyph : glyphs) {
        if (glyph.picture.getHeight() == 0)
            continue;
        const int64_t top = int64_t{ascender} - glyph.bearing.y;
        highest = std::min(highest, top);
        lowest = std::max(lowest, top + glyph.picture.getHeight());
    }
    return {.glyphHeight = std::max(faceLineHeight, stdext::saturate_cast<int>(lowest - highest)),
            .firstGlyph = firstGlyph,
            .yOffset = stdext::saturate_cast<int>(-highest),
            .spacing = {0, 0}};
}

int advanceOf(const RasterGlyph& glyph)
{
    // Without a positive advance the picture decides: width 7 and bearing 2 give 9, and a negative
    // bearing adds nothing.
    if (glyph.advance > 0)
        return glyph.advance;
    const int width = glyph.picture.getWidth();
    return width > 0 ? stdext::wrapping_add(width, std::max(glyph.bearing.x, 0)) : 0;
}

BitmapFontPtr makeFont(std::string name, const RasterGlyphs& glyphs, const FT_Size_Metrics& face, int size)
{
    // FreeType gives these metrics in 64ths of a pixel, so the shift leaves whole pixels: 832
    // becomes 13.
    const int ascender = stdext::saturate_cast<int>(face.ascender >> 6);
    const BitmapFont::Metrics metrics = measureLine(glyphs, ascender, stdext::saturate_cast<int>(face.height >> 6));
    // Moves down as far as the line grew upwards, which puts the highest glyph at offset 0 or
    // below.
    const int baseline = stdext::wrapping_add(ascender, metrics.yOffset);

    BitmapFont::GlyphTable table;
    TexturePtr texture = makeSheet(glyphs, table);
    for (size_t byte = 0; byte < table.size(); ++byte) {
        const RasterGlyph& glyph = glyphs[byte];
        table[byte].size = glyph.picture.getSize();
        table[byte].advance = advanceOf(glyph);
        if (glyph.picture.getHeight() > 0)
            table[byte].offset = {glyph.bearing.x, stdext::wrapping_sub(baseline, glyph.bearing.y)};
    }

    // The special bytes come after the loop, which would overwrite them. A space keeps its advance
    // but loses its picture and texture area; without an advance it takes a third of the size, 4
    // for size 14.
    table[' '] = {.size = {0, 0}, .advance = table[' '].advance > 0 ? table[' '].advance : size / 3};
    table[deleteByte].size.setWidth(1);
    table[deleteByte].advance = 1;
    table['\n'].size = {1, metrics.glyphHeight};
    return std::make_shared<BitmapFont>(std::move(name), metrics, table, std::move(texture));
}

BitmapFontPtr refuse(std::string_view message)
{
    g_logger.error(message);
    return nullptr;
}

BitmapFontPtr loadFont(const std::string& file, int size, int strokeWidth, Color strokeColor)
{
    const std::string path = findFontFile(file);
    if (path.empty())
        return refuse(fmt::format("TTF font file not found: {} (searched in /data/fonts/ and other locations)", file));
    // FreeType reads from this buffer for as long as the face is open and makes no copy. Declared
    // before `face`, it is destroyed after it.
    const std::string contents = g_resources.readFileContents(path);
    if (contents.empty())
        return refuse("Failed to read TTF file: " + file);

    FT_Face opened = nullptr;
    if (FT_New_Memory_Face(library.get(), stdext::as_bytes(contents).data(), std::ssize(contents), 0, &opened) != 0)
        return refuse("Failed to load TTF font: " + file);
    const stdext::unique_handle<FT_FaceRec_, FT_Done_Face> face(opened);

    // The outline counts on both sides: size 40 with a stroke of 3 is tested as 46. FreeType is
    // asked only once the cheaper tests have passed.
    const bool sized =
        size >= 1 && fitsSheet(size + 2 * int64_t{strokeWidth}) && FT_Set_Pixel_Sizes(face.get(), 0, size) == 0;
    // Also empty when a single glyph proves too large, which therefore ends in the same message.
    const auto glyphs = sized ? rasterize(face.get(), strokeWidth, strokeColor) : std::nullopt;
    if (!glyphs)
        return refuse("Failed to set font size: " + file);
    return makeFont(TTFLoader::fontName(file, size, strokeWidth, strokeColor), *glyphs, face->size->metrics, size);
}

} // namespace

void TTFLoader::init()
{
    if (library)
        return;
    FT_Library created = nullptr;
    if (FT_Init_FreeType(&created) == 0)
        library.reset(created);
    else
        g_logger.error("Failed to initialize FreeType library");
}

void TTFLoader::terminate()
{
    library.reset();
}

BitmapFontPtr TTFLoader::load(const std::string& file, int size, int strokeWidth, Color strokeColor)
{
    if (!library)
        return refuse("FreeType library not initialized. Call TTFLoader::init() first");
    try {
        // A negative width becomes 0 here, before it can shrink the size test.
        return loadFont(file, size, std::max(strokeWidth, 0), strokeColor);
    } catch (const std::exception& error) {
        return refuse("Exception loading TTF font " + file + ": " + error.what());
    }
}

std::string TTFLoader::fontName(std::string_view file, int size, int strokeWidth, Color strokeColor)
{
    // The extension goes first and the folders after it, so a dot in a folder's name cuts there ("a.b/c" is "a").
    file = file.substr(0, file.rfind('.'));
    if (const size_t separator = file.find_last_of("/\\"); separator != std::string_view::npos)
        file.remove_prefix(separator + 1);
    std::string name = fmt::format("{}_{}", file, size);
    if (strokeWidth > 0)
        name += fmt::format("_s{}_{}", strokeWidth, stdext::to_string(strokeColor).substr(1));
    return name;
}
