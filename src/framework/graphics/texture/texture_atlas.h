#pragma once

#include "framework/graphics/texture/atlas_packer.h"
#include "framework/graphics/texture/texture.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

/// A texture's place in an atlas. A region lives as long as its atlas and never moves; only its tenant changes, so
/// recording threads read it without a lock.
struct AtlasRegion {
    const Rect rect; ///< Inside the padding.
    const TexturePtr layerTexture;
    const int layer;
    const bool smooth;
    /// The layer holds the tenant's pixels.
    std::atomic<bool> drawn = false;
};

/// Copies small textures into a few large ones, so that draws of different textures can be merged. Main thread only,
/// except for `getType` and `getStats`.
///
/// A layer has no storage until a texture is copied into it, and its storage then covers only the part of the layer
/// that the packer has opened, growing towards the full side as textures arrive. Regions keep their place in pixels
/// through a growth, and the layer's texture object stays the same, so draws recorded before it stay right.
class TextureAtlas {
public:
    /// Starts with a layer for sharp textures and, if `smooth`, with one for smooth textures.
    TextureAtlas(AtlasType type, int side, bool smooth);

    AtlasType getType() const { return m_type; }
    /// Whether a texture is neither too small to be worth it nor too large a share of a layer.
    bool canAdd(const Size& size, bool smooth) const;
    /// Gives an uploaded texture a region, unless it has one or does not fit. The copy waits for `flush`.
    void placeTexture(Texture& texture);
    /// Keeps the texture's region for the next one of the same size and smoothness.
    void removeTexture(uint32_t textureId);
    void flush();

    std::string getStats() const;
    /// The video memory that the layers hold.
    std::size_t getStorageBytes() const;
    /// The bytes of the textures whose pixels the layers hold, padding left out: what the storage is there for.
    std::size_t getDrawnBytes() const;

private:
    struct PendingCopy {
        uint32_t textureId;
        AtlasRegion* region;
    };
    struct Layer {
        TexturePtr texture;
        FrameBufferPtr frameBuffer;
        std::vector<PendingCopy> pending;
    };
    /// A layer has one filter, so smooth and sharp textures are kept apart.
    struct FilterKind {
        AtlasPacker packer;
        std::vector<Layer> layers;
        std::map<std::pair<int, int>, std::vector<AtlasRegion*>> inactive;
    };

    FilterKind& kindOf(bool smooth) { return smooth ? m_linear : m_nearest; }
    void createLayer(bool smooth);
    AtlasRegion* reuseRegion(const Size& size, bool smooth);
    AtlasRegion* createRegion(const Size& size, bool smooth);
    /// Whether the layer's storage covers what its packer opened.
    static bool makeStorage(Layer& layer, const Size& size);
    static void copyPending(Layer& layer);
    static std::string describe(const FilterKind& kind);

    const AtlasType m_type;
    const int m_side;
    /// Taken for changes, and by `getStats`; the main thread reads without it.
    mutable std::mutex m_mutex;
    FilterKind m_nearest;
    FilterKind m_linear;
    std::deque<AtlasRegion> m_regions;
    std::unordered_map<uint32_t, AtlasRegion*> m_placed;
};
