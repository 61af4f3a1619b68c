#pragma once

#include "framework/graphics/draw/coords_buffer.h"
#include "framework/graphics/text/alignment.h"
#include "framework/util/color.h"
#include "framework/util/rect.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BitmapFont;
using BitmapFontPtr = std::shared_ptr<BitmapFont>;

/// A text that is drawn again and again: laid out once for each change of text, font or alignment, and
/// turned into vertices once for each change of place. One thread at a time.
class CachedText {
public:
    void setText(std::string_view text);
    void setFont(const BitmapFontPtr& font);
    void setAlign(Fw::AlignmentFlag align);

    /// Records the text as one draw of the calling thread's pool; nothing without a font.
    void draw(const Rect& rect, Color color);

    const std::string& getText() const { return m_text; }
    const BitmapFontPtr& getFont() const { return m_font; }
    /// (-1, -1) until there is a font.
    const Size& getTextSize() const { return m_textSize; }

private:
    void update();

    std::vector<Point> m_glyphPositions;
    std::string m_text;
    Size m_textSize{-1, -1};
    BitmapFontPtr m_font;
    Fw::AlignmentFlag m_align = Fw::AlignCenter;

    /// What `m_coords` was built for; the rectangle is invalid when it must be built again.
    Rect m_cachedRect;
    CoordsBuffer m_coords;
};
