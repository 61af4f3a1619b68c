/*
 * Turns a picture's settings into textured rectangles and draws them. `load` picks the texture and
 * starts its animation, `draw` rebuilds the coordinates when the widget's rect differs from the
 * one they were built for, and `build` chooses between nine slices, tiles and one stretched rect.
 * The cached coordinates hold geometry alone, so colour, draw order and animation frame are read
 * afresh at each draw.
 */
#include "framework/ui/widget_image.h"

#include "framework/core/clock.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/texture/texture_manager.h"
#include "framework/ui/decoration.h"
#include "framework/util/encoding.h"

#include <array>

namespace {

/// The largest centred part of a texture that has the proportions of `shape`.
Rect cropToRatio(Size texture, Size shape)
{
    const Rect whole(0, 0, texture);
    if (shape.width() == 0 || shape.height() == 0)
        return whole;
    // The width that the full texture height needs for the proportions of `shape`. A 200x100
    // texture and a 50x50 shape give 100, so the cut is 100x100 at x 50. A 400x100 shape gives
    // 400, which is too wide, so the full width is kept and the height becomes 50 at y 25.
    const int width = stdext::saturate_cast<int>(int64_t{texture.height()} * shape.width() / shape.height());
    if (width <= texture.width())
        return {stdext::wrapping_sub(texture.width(), width) / 2, 0, width, texture.height()};
    const auto height = static_cast<int>(int64_t{texture.width()} * shape.height() / shape.width());
    return {0, (texture.height() - height) / 2, texture.width(), height};
}

/// Row by row. A middle piece that the borders leave no room for is empty.
std::array<Rect, 9> slice(const Rect& rect, const Edges<int>& border)
{
    const Rect centre = rect.inset(border.left, border.top, border.right, border.bottom);
    // `bottomRight` is the last point inside the rect, so the far borders start one step further:
    // a 30x30 rect at 0 with borders of 10 has its centre at 10 to 19 and this corner at 20.
    const Point farCorner = centre.bottomRight().translated(1, 1);
    const std::array<Point, 3> corners = {rect.topLeft(), centre.topLeft(), farCorner};
    const std::array<Size, 3> sizes = {Size(border.left, border.top), centre.size(), Size(border.right, border.bottom)};

    std::array<Rect, 9> pieces;
    for (size_t i = 0; i < pieces.size(); ++i)
        pieces[i] = Rect(corners[i % 3].x, corners[i / 3].y, sizes[i % 3].width(), sizes[i / 3].height());
    return pieces;
}

} // namespace

void WidgetImage::load(std::string_view pathOrData, bool base64)
{
    invalidate();
    if (base64 && !pathOrData.empty()) {
        const std::optional<std::string> bytes = stdext::decode_base64(pathOrData);
        texture = bytes ? g_textures.loadTexture(*bytes) : nullptr;
    } else {
        source = pathOrData;
        texture = source.empty() ? nullptr : g_textures.getTexture(source, smooth);
    }

    if (!texture || !texture->isAnimatedTexture())
        return;
    // With its own cursor the widget starts at frame 0 and leaves the texture alone; otherwise the
    // texture object itself is restarted.
    if (individualAnimation)
        m_animation = {.frame = 0, .frameStart = g_clock.millis()};
    else
        static_cast<AnimatedTexture&>(*texture).restart();
}

void WidgetImage::draw(const Rect& widgetRect)
{
    if (!texture || widgetRect.isEmpty())
        return;
    if (widgetRect != m_builtFor)
        build(widgetRect);

    const ScopedDrawOrder layer(drawOrder);
    if (!individualAnimation || !texture->isAnimatedTexture())
        g_drawPool.addTexturedCoordsBuffer(texture, m_coords, color);
    else if (const TexturePtr frame = static_cast<AnimatedTexture&>(*texture).getFrameTexture(m_animation))
        g_drawPool.addTexturedCoordsBuffer(frame, m_coords, color);
}

void WidgetImage::build(const Rect& widgetRect)
{
    m_builtFor = widgetRect;
    m_coords.clear();

    const Rect dest = placeLayer(rect, widgetRect);
    Rect src = clip.isValid() ? clip : Rect(0, 0, texture->getSize());
    // A bordered picture ends here, so `fixedRatio` and `repeated` have no effect on it.
    if (bordered) {
        addNineSlices(dest, src);
        return;
    }
    if (fixedRatio)
        src = cropToRatio(texture->getSize(), dest.size());
    if (repeated)
        m_coords.addRepeatedRects(dest, src);
    else if (src.isValid())
        m_coords.addRect(dest, src);
}

void WidgetImage::addNineSlices(const Rect& dest, const Rect& src)
{
    const auto destPieces = slice(dest, border);
    const auto srcPieces = slice(src, border);
    constexpr size_t centreFirst[] = {4, 0, 1, 2, 3, 5, 6, 7, 8};
    for (const size_t piece : centreFirst)
        m_coords.addRepeatedRects(destPieces[piece], srcPieces[piece]);
}
