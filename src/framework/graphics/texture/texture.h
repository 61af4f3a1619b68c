#pragma once

#include "framework/core/census.h"
#include "framework/graphics/declarations.h"
#include "framework/graphics/draw/matrix3.h"
#include "framework/util/size.h"

#include <array>
#include <atomic>
#include <span>

struct AtlasRegion;

enum class AtlasType : uint8_t { Map, Foreground };

/// An OpenGL texture. Any thread may make one from an image, change its flags and let go of it: OpenGL learns of
/// these on the main thread, when the texture is next drawn.
class Texture {
public:
    /// An image that is too large for the card is logged, and leaves a texture without a size that draws nothing.
    explicit Texture(ImagePtr image, bool buildMipmaps = false, bool compress = false);
    /// Main thread. Empty RGBA storage; an upside-down texture has its bottom row first, as a frame buffer writes it.
    /// An empty size makes no storage and no OpenGL call: such a texture waits for `swapStorage`.
    explicit Texture(const Size& size, bool upsideDown = false);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Any thread.

    virtual void setSmooth(bool smooth);
    virtual void setRepeat(bool repeat);
    virtual void buildHardwareMipmaps();
    virtual void allowAtlasCache();
    virtual bool isAnimatedTexture() const { return false; }

    Size getSize() const { return m_size; }
    int getWidth() const { return getSize().width(); }
    int getHeight() const { return getSize().height(); }
    bool isSmooth() const { return (m_sampling & Smooth) != 0; }
    bool canCacheInAtlas() const { return m_atlasAllowed; }
    /// The OpenGL name; 0 until the texture has been uploaded.
    uint32_t getId() const { return m_id; }
    /// Unlike the OpenGL name, it is never used again.
    uint64_t getUniqueId() const { return m_uniqueId; }
    /// Where the atlas holds a finished, current copy of the texture, or null.
    const AtlasRegion* getAtlasRegion(AtlasType type) const;

    /// Notes a use, which keeps the texture in the manager's cache.
    void touch();
    int64_t getLastUseTime() const { return m_lastUseTime; }

    // The main thread.

    /// Uploads the image and applies changed flags. It costs next to nothing when there is nothing to do.
    virtual void create();
    /// Replaces the picture; the size may change.
    void setImage(ImagePtr image);
    /// Replaces the picture at once with RGBA pixels of the given size.
    void uploadPixels(const Size& size, std::span<const uint8_t> pixels);
    const Matrix3& getMatrix() const { return m_matrix; }
    /// Exchanges the OpenGL storage, size and filters applied with another texture made with a size, so that whoever
    /// holds this one draws the other's picture from now on.
    void swapStorage(Texture& other);

protected:
    Texture();
    /// Logs and refuses a size beyond the card's limit.
    bool setupSize(const Size& size);
    /// Shows the OpenGL texture of another, which remains its owner.
    void borrowId(uint32_t id) { m_id = id; }

private:
    friend class TextureAtlas;

    enum Sampling : uint8_t { Smooth = 1, Repeat = 2, Mipmaps = 4, NotApplied = 0xFF };

    void setSampling(Sampling flag, bool on);
    void beginUpload();
    void uploadImage();
    void applySampling();
    /// Whether there were any.
    bool forgetAtlasRegions();
    void leaveAtlases();

    [[no_unique_address]] CensusToken<CensusKind::Texture> m_census;
    const uint64_t m_uniqueId;
    std::atomic<uint32_t> m_id = 0;
    std::atomic<Size> m_size;
    std::atomic<uint8_t> m_sampling = 0;
    std::atomic<uint8_t> m_appliedSampling = NotApplied;
    std::atomic<bool> m_atlasAllowed = false;
    std::atomic<int64_t> m_lastUseTime = 0;
    std::array<std::atomic<const AtlasRegion*>, 2> m_atlasRegions{};

    ImagePtr m_pendingImage;
    Matrix3 m_matrix;
    bool m_upsideDown = false;
    bool m_buildMipmaps = false;
    bool m_compress = false;
};
