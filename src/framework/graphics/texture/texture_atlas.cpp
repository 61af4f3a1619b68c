/*
 * Copies small textures into shared layers in two steps. `placeTexture` assigns a region and
 * queues a copy; `flush` later makes storage and draws the queued copies, after which the region's
 * `drawn` flag is true. `removeTexture` clears that flag and files the region under its size,
 * where the next `placeTexture` of equal size and filter finds it. Sharp and smooth textures go
 * through separate packers, layers and vacancy lists.
 */
#include "framework/graphics/texture/texture_atlas.h"

#include "framework/graphics/gl/frame_buffer.h"
#include "framework/graphics/gl/painter.h"

#include <fmt/core.h>

namespace {

// Compared with the padded side: a smooth texture 4 pixels wide reaches 4 + 2 * 2 = 8 and passes,
// while a sharp one must be 8 wide itself.
constexpr int minSide = 8;
// With a side of 1024 the limit is 367001 pixels: a sharp 600x600 texture (360000) fits, a 606x606
// one (367236) does not.
constexpr float maxShareOfLayer = 0.35F;

/// A smooth texture is ringed by copies of its border, so that filtering does not mix its neighbours in.
int paddingOf(bool smooth)
{
    return smooth ? 2 : 0;
}

Size paddedSize(const Size& size, bool smooth)
{
    return size + Size(2, 2) * paddingOf(smooth);
}

std::pair<int, int> keyOf(const Size& size)
{
    return {size.width(), size.height()};
}

} // namespace

TextureAtlas::TextureAtlas(AtlasType type, int side, bool smooth)
    : m_type(type), m_side(side), m_nearest{AtlasPacker(side)}, m_linear{AtlasPacker(side)}
{
    createLayer(false);
    if (smooth)
        createLayer(true);
}

// `createRegion` depends on this check: a padded side longer than the layer would never get a
// slot, and its loop would add layers without end.
bool TextureAtlas::canAdd(const Size& size, bool smooth) const
{
    const Size padded = paddedSize(size, smooth);
    const auto maxArea = static_cast<int64_t>(static_cast<float>(Size(m_side, m_side).area()) * maxShareOfLayer);
    return std::min(padded.width(), padded.height()) >= minSide &&
           std::max(padded.width(), padded.height()) <= m_side && padded.area() <= maxArea;
}

void TextureAtlas::placeTexture(Texture& texture)
{
    auto& textureRegion = texture.m_atlasRegions[static_cast<std::size_t>(m_type)];
    // The filter that OpenGL has, not the one asked for: the texture leaves the atlas when that one changes.
    const bool smooth = (texture.m_appliedSampling & Texture::Smooth) != 0;
    const Size size = texture.getSize();
    if (textureRegion || texture.getId() == 0 || !canAdd(size, smooth))
        return;

    const std::scoped_lock lock(m_mutex);
    AtlasRegion* region = reuseRegion(size, smooth);
    if (!region)
        region = createRegion(size, smooth);
    // The region's `drawn` flag is still false here, whether the region is new or reused, and
    // stays so until `copyPending` has drawn the texture.
    kindOf(smooth).layers[region->layer].pending.push_back({texture.getId(), region});
    m_placed[texture.getId()] = region;
    textureRegion = region;
}

// Only an exact size matches. The caller holds the lock and must fill the region, which is off the
// vacancy list from here on.
AtlasRegion* TextureAtlas::reuseRegion(const Size& size, bool smooth)
{
    auto& inactive = kindOf(smooth).inactive;
    const auto found = inactive.find(keyOf(size));
    if (found == inactive.end())
        return nullptr;

    AtlasRegion* region = found->second.back();
    found->second.pop_back();
    // Lists left in the map are never empty, which is what makes `back()` above valid.
    if (found->second.empty())
        inactive.erase(found);
    return region;
}

AtlasRegion* TextureAtlas::createRegion(const Size& size, bool smooth)
{
    FilterKind& kind = kindOf(smooth);
    const Size padded = paddedSize(size, smooth);
    auto slot = kind.packer.allocate(padded);
    while (!slot) {
        createLayer(smooth);
        slot = kind.packer.allocate(padded);
    }
    // The slot includes the padding and the region does not: a smooth 32x32 texture takes a 36x36
    // slot, and its region starts 2 pixels in from each edge. Growing a deque at its end leaves
    // the addresses of earlier regions valid, so the raw pointers kept elsewhere hold.
    return &m_regions.emplace_back(slot->rect.expanded(-paddingOf(smooth)), kind.layers[slot->layer].texture,
                                   slot->layer, smooth);
}

void TextureAtlas::createLayer(bool smooth)
{
    // Storage waits for the first copy, so an atlas that is never drawn from costs no video memory.
    auto texture = std::make_shared<Texture>(Size(), true);
    // The layer is not cleared on binding, since a later flush adds to the copies that are already
    // there.
    auto frameBuffer = std::make_shared<FrameBuffer>(
        FrameBuffer::Options{.smooth = smooth, .resetPainterOnBind = true, .clearOnBind = false}, texture);

    FilterKind& kind = kindOf(smooth);
    kind.layers.push_back({std::move(texture), std::move(frameBuffer)});
    // Layers and packer must grow together, because the packer's layer number is used as an index
    // into `layers`.
    kind.packer.addLayer();
}

// An id without a region is ignored. The texture's own pointer to the region is not touched here,
// and `placeTexture` skips a texture while that pointer is set.
void TextureAtlas::removeTexture(uint32_t textureId)
{
    const std::scoped_lock lock(m_mutex);
    const auto placed = m_placed.extract(textureId);
    if (placed.empty())
        return;

    AtlasRegion* region = placed.mapped();
    FilterKind& kind = kindOf(region->smooth);
    // A region not yet drawn still has its copy queued. Left there, the copy would draw a removed
    // texture into a region that may have a new tenant.
    if (!region->drawn.exchange(false))
        std::erase_if(kind.layers[region->layer].pending, [&](const auto& copy) { return copy.region == region; });
    kind.inactive[keyOf(region->rect.size())].push_back(region);
}

void TextureAtlas::flush()
{
    for (FilterKind* kind : {&m_nearest, &m_linear}) {
        for (std::size_t index = 0; index < kind->layers.size(); ++index) {
            Layer& layer = kind->layers[index];
            // A layer with nothing queued is not grown. When storage is lacking, the queue is kept
            // for the next flush.
            if (layer.pending.empty() || !makeStorage(layer, kind->packer.getLayerSize(static_cast<int>(index))))
                continue;
            copyPending(layer);
            // Drawing needs no lock, but `getStats` may be reading the queue's length from another
            // thread.
            const std::scoped_lock lock(m_mutex);
            layer.pending.clear();
        }
    }
}

bool TextureAtlas::makeStorage(Layer& layer, const Size& size)
{
    layer.frameBuffer->grow(size);
    // Storage that the driver refused is asked for again at the next flush, and until then the textures are drawn
    // from themselves.
    return layer.texture->getId() != 0 && layer.texture->getSize() == size;
}

void TextureAtlas::copyPending(Layer& layer)
{
    layer.frameBuffer->bind();
    // Without blending, each copy replaces every pixel of the earlier tenant.
    Painter::setBlending(false);
    CoordsBuffer quad;
    for (const auto& [textureId, region] : layer.pending) {
        // Coordinates beyond the texture are clamped to its border, which fills the padding.
        const int padding = paddingOf(region->smooth);
        const Size size = region->rect.size();
        quad.clear();
        // Both rectangles grow by the same padding, so pixels map one to one: for a smooth 32x32
        // texture, the source runs from -2 to 34 on each axis and fills the 36x36 slot.
        quad.addRect(region->rect.expanded(padding), Rect(0, 0, size).expanded(padding));
        g_painter->setTexture(textureId, Matrix3::textureMapping(size, false));
        g_painter->drawCoords(quad);
        region->drawn = true;
    }
    Painter::setBlending(true);
    layer.frameBuffer->release();
}

std::string TextureAtlas::getStats() const
{
    const std::scoped_lock lock(m_mutex);
    return fmt::format("size={0}x{0} cached={1} | nearest:{2} | linear:{3}", m_side, m_placed.size(),
                       describe(m_nearest), describe(m_linear));
}

std::size_t TextureAtlas::getStorageBytes() const
{
    std::size_t bytes = 0;
    for (const FilterKind* kind : {&m_nearest, &m_linear}) {
        for (const Layer& layer : kind->layers) {
            // Four bytes for each RGBA pixel; a layer that has no OpenGL texture yet counts as
            // nothing.
            if (layer.texture->getId() != 0)
                bytes += static_cast<std::size_t>(layer.texture->getSize().area()) * 4;
        }
    }
    return bytes;
}

std::size_t TextureAtlas::getDrawnBytes() const
{
    const std::scoped_lock lock(m_mutex);
    std::size_t bytes = 0;
    for (const auto& [textureId, region] : m_placed) {
        // Queued copies are left out. A drawn smooth 32x32 texture counts 4096 bytes, though its
        // slot takes 36 * 36 * 4 = 5184.
        if (region->drawn)
            bytes += static_cast<std::size_t>(region->rect.size().area()) * 4;
    }
    return bytes;
}

// `textures` counts the copies that wait for a flush, and `inactive` the distinct sizes with a
// vacancy: three vacant 32x32 regions count as one.
std::string TextureAtlas::describe(const FilterKind& kind)
{
    std::size_t pending = 0;
    for (const Layer& layer : kind.layers)
        pending += layer.pending.size();
    return fmt::format("layers={} textures={} free={} inactive={}", kind.layers.size(), pending,
                       kind.packer.getFreeCount(), kind.inactive.size());
}
