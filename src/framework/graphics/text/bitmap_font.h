#pragma once

#include "framework/graphics/declarations.h"
#include "framework/graphics/text/alignment.h"
#include "framework/graphics/text/text_wrap_options.h"
#include "framework/util/color.h"
#include "framework/util/rect.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class BitmapFont;
class QVMLNode;
using BitmapFontPtr = std::shared_ptr<BitmapFont>;
using QVMLNodePtr = std::shared_ptr<QVMLNode>;

/// (first byte, colour) pairs in order of position. The first applies from the start of the text.
using TextColorList = std::vector<std::pair<int, Color>>;
using TextColorBuffers = std::vector<std::pair<Color, CoordsBufferPtr>>;

struct Glyph {
    Rect textureRect; ///< invalid for a glyph that has no picture
    Size size{-1, -1};
    Point offset; ///< of the drawn rectangle from the pen
    int advance = 0;
};

/// Draws 8-bit text: each byte selects a glyph, bytes below 32 are never drawn and byte 10 ends a line.
/// A font is filled once and only read afterwards, so any number of threads may lay text out with it.
class BitmapFont {
public:
    using GlyphTable = std::array<Glyph, 256>;
    struct Metrics {
        int glyphHeight = 0;  ///< of one line
        int firstGlyph = 0;   ///< the byte of the texture's first cell
        int yOffset = 0;      ///< added to the height of every text box
        Size spacing{-1, -1}; ///< between two glyphs and between two lines
    };

    explicit BitmapFont(std::string name);
    BitmapFont(std::string name, const Metrics& metrics, const GlyphTable& glyphs, TexturePtr texture);

    /// Fills the font from the "Font" node of a descriptor; throws when the descriptor is unusable. Without its
    /// texture the font lays text out, with glyphs that take no room, and draws nothing.
    void load(const QVMLNodePtr& fontNode);

    /// The pen position of each byte within the text box, and the size of that box when asked for.
    /// `positions` only grows, and the entries of bytes below 32 keep what they held.
    void calculateGlyphsPositions(std::string_view text, Fw::AlignmentFlag align, std::vector<Point>& positions,
                                  Size* textBoxSize = nullptr) const;
    /// The size of the text box alone.
    Size measureText(std::string_view text) const;

    // The next three place a text in `screenRect` and clip it there. They take the box and the
    // positions that `calculateGlyphsPositions` gave for the same text and alignment.

    /// The (destination, source) pair of each visible glyph.
    std::vector<std::pair<Rect, Rect>> getDrawTextCoords(std::string_view text, const Size& textBoxSize,
                                                         Fw::AlignmentFlag align, const Rect& screenRect,
                                                         const std::vector<Point>& positions) const;
    /// Empties `coords` and adds a rectangle for each visible glyph.
    void fillTextCoords(CoordsBuffer& coords, std::string_view text, const Size& textBoxSize, Fw::AlignmentFlag align,
                        const Rect& screenRect, const std::vector<Point>& positions) const;
    /// As `fillTextCoords`, with one buffer for each distinct colour.
    void fillTextColorCoords(TextColorBuffers& buffers, std::string_view text, const TextColorList& colors,
                             const Size& textBoxSize, Fw::AlignmentFlag align, const Rect& screenRect,
                             const std::vector<Point>& positions) const;

    /// Lays the text out and records it into the calling thread's draw pool.
    void drawText(std::string_view text, const Rect& screenRect, Color color,
                  Fw::AlignmentFlag align = Fw::AlignTopLeft) const;

    /// Inserts line feeds and hyphens so that lines fit `maxWidth`, never inside a UTF-8 sequence.
    /// The positions of `colors` move with their glyphs.
    std::string wrapText(std::string_view text, int maxWidth, const TextWrapOptions& options = {},
                         TextColorList* colors = nullptr) const;

    const std::string& getName() const { return m_name; }
    int getGlyphHeight() const { return m_metrics.glyphHeight; }
    int getYOffset() const { return m_metrics.yOffset; }
    const Size& getGlyphSpacing() const { return m_metrics.spacing; }
    const TexturePtr& getTexture() const { return m_texture; }
    const Glyph& getGlyph(uint8_t byte) const { return m_glyphs[byte]; }

private:
    std::string m_name;
    Metrics m_metrics;
    TexturePtr m_texture;
    GlyphTable m_glyphs;
};
