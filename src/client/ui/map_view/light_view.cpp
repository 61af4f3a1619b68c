/*
 * Carries a frame's light from the logic thread to a texture on the main thread. The light pass
 * fills m_grid; draw compares it with the grid shown last and computes new pixels only when they
 * differ. These are swapped into the overlay under the pool's lock, and a recorded action later
 * uploads them and multiplies the texture over the map.
 */
#include "client/ui/map_view/light_view.h"

#include "client/assets/game_config.h"
#include "framework/graphics/draw/draw_pool.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/gl/painter.h"
#include "framework/graphics/texture/texture.h"

namespace {

constexpr uint8_t daylightIntensity = 250;

} // namespace

/// The main thread's side of a light view.
class LightView::Overlay {
public:
    /// Logic thread. Gives the previous pixels back, for their storage.
    void exchangePixels(SpinLock& lock, const Size& size, std::vector<uint8_t>& pixels)
    {
        const SpinLockGuard guard(lock);
        m_size = size;
        // A swap keeps the time under the lock short. If the main thread has not uploaded the
        // previous pixels yet, they are simply replaced by the newer ones.
        m_pixels.swap(pixels);
        m_pixelsReady = true;
    }

    /// Main thread. `texels` is the part of the texture to show.
    void draw(SpinLock& lock, const Rect& dest, const RectF& texels)
    {
        upload(lock);
        m_coords.clear();
        m_coords.vertices().addRect(dest);
        m_coords.textureCoords().addRect(texels);

        g_painter->resetState();
        g_painter->setCompositionMode(CompositionMode::MULTIPLY);
        g_painter->setTexture(m_texture);
        g_painter->drawCoords(m_coords);
    }

private:
    void upload(SpinLock& lock)
    {
        // Created at the first drawing, so that this happens on the main thread.
        if (!m_texture) {
            m_texture = std::make_shared<Texture>(Size());
            m_texture->setSmooth(true);
        }
        // Held during the upload too, or the logic thread could swap the pixels away meanwhile.
        // Both sides must pass the same lock. Clearing the flag makes each set of pixels go up
        // once.
        const SpinLockGuard guard(lock);
        if (std::exchange(m_pixelsReady, false))
            m_texture->uploadPixels(m_size, m_pixels);
    }

    // Under the lock.
    Size m_size;
    std::vector<uint8_t> m_pixels;
    bool m_pixelsReady = false;

    // Used by the main thread alone and therefore outside the lock.
    TexturePtr m_texture;
    CoordsBuffer m_coords;
};

LightView::LightView() : m_overlay(std::make_shared<Overlay>()) {}

void LightView::resize(const Size& dimension, int tileSize)
{
    m_dimension = dimension;
    m_tileSize = tileSize;
    if (DrawPool* pool = g_drawPool.get(DrawPoolType::LIGHT))
        pool->setScaleFactor(static_cast<float>(tileSize) / g_gameConfig.getSpriteSize());
}

void LightView::setGlobalLight(const Light& light)
{
    m_dark = light.intensity < daylightIntensity;
    m_globalColor = Color::from8bit(light.color, light.intensity / 255.0F);
}

void LightView::addLightSource(const Point& center, const Light& light)
{
    // In daylight the grid stays without sources, so its cells all get the global colour.
    if (m_dark)
        m_grid.addSource(center, light);
}

void LightView::draw(const Rect& dest, const Rect& src)
{
    DrawPool* pool = g_drawPool.get(DrawPoolType::LIGHT);
    // The tile size is 0 until the first resize, and the division below needs it.
    if (!pool || dest.isEmpty() || m_tileSize == 0)
        return;

    if (m_grid != m_shownGrid) {
        m_shownGrid = m_grid;
        m_grid.computePixels(m_backPixels);
        m_overlay->exchangePixels(pool->getLock(), m_grid.getDimension(), m_backPixels);
    }

    const auto tileSize = static_cast<float>(m_tileSize);
    // One texel stands for one tile: with tiles of 32, a part at (32, 64) of 480 by 352 pixels
    // becomes texels from (1, 2), 15 by 11.
    const RectF texels(PointF(src.topLeft()) / tileSize, SizeF(src.size()) / tileSize);
    // Recorded even when the pixels are unchanged, as each frame has to draw the overlay again.
    g_drawPool.addAction([overlay = m_overlay, pool, dest, texels] { overlay->draw(pool->getLock(), dest, texels); });
}
