/*
 * Stores the entries of one block and makes a texture of their colours on update, if a colour may
 * have changed since the last one.
 */
#include "client/map/minimap_block.h"

#include "framework/graphics/image/image.h"
#include "framework/graphics/texture/texture.h"
#include "framework/util/bytes.h"

#include <algorithm>

void MinimapBlock::setTile(int x, int y, const MinimapTile& tile)
{
    MinimapTile& stored = m_tiles[indexOf(x, y)];
    // Flags and speed do not show in the picture, so changing them alone keeps the texture. A
    // change still pending must stay noted.
    m_dirty = m_dirty || stored.color != tile.color;
    stored = tile;
}

void MinimapBlock::setTiles(const Tiles& tiles)
{
    m_tiles = tiles;
    m_dirty = true;
}

void MinimapBlock::update()
{
    if (!m_dirty)
        return;
    m_dirty = false;

    const auto isBlank = [](const MinimapTile& tile) { return tile.color == MinimapTile::noColor; };
    if (std::ranges::all_of(m_tiles, isBlank)) {
        // Without a texture the block is not drawn, and the background shows; blank entries beside
        // coloured ones become black instead.
        m_texture = nullptr;
        return;
    }

    auto image = std::make_shared<Image>(Size(side, side));
    uint8_t* pixel = image->getPixels().data();
    for (const MinimapTile& tile : m_tiles) {
        stdext::write_le(pixel, (isBlank(tile) ? Color::black : Color::from8bit(tile.color)).packed());
        pixel += sizeof(uint32_t);
    }
    m_texture = std::make_shared<Texture>(std::move(image), true, false);
}
