/*
 * Manages a GL texture with its storage, sampling flags and links to atlas regions. Setters only
 * record what is wanted, an image or some flags, and `create` later uploads the image and applies
 * the flags that differ from the applied ones. New storage marks the flags as not applied, so they
 * are set again. The sized constructor and `uploadPixels` call GL at once and need its context.
 */
#include "framework/graphics/texture/texture.h"

#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/gl/opengl.h"
#include "framework/graphics/gl/painter.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image/image.h"
#include "framework/graphics/texture/texture_atlas.h"

namespace {

std::atomic<uint64_t> nextUniqueId = 65535;

struct PixelFormat {
    // The layout of the pixels handed over.
    GLenum data;
    // The format in which the card is asked to keep them.
    GLint stored;
};

constexpr PixelFormat rgbaFormat{GL_RGBA, GL_RGBA};

PixelFormat formatOf(const Image& image)
{
    switch (image.getBytesPerPixel()) {
    case 1: return {GL_LUMINANCE, GL_R8};
    case 2: return {GL_LUMINANCE_ALPHA, GL_R8};
    case 3: return {GL_RGB, GL_RGB};
    case 4: return rgbaFormat;
    default: return {0, GL_R8};
    }
}

void uploadLevel(int level, const Size& size, const PixelFormat& format, const uint8_t* pixels)
{
    // Acts on the bound texture, so `beginUpload` has to come first. Null pixels reserve storage
    // with undefined contents.
    glTexImage2D(GL_TEXTURE_2D, level, format.stored, size.width(), size.height(), 0, format.data, GL_UNSIGNED_BYTE,
                 pixels);
}

} // namespace

// No real size equals this one, not even 0x0, so the first `setupSize` cannot take its shortcut.
Texture::Texture() : m_uniqueId(nextUniqueId++), m_size(Size(-1, -1)) {}

Texture::Texture(ImagePtr image, bool buildMipmaps, bool compress) : Texture()
{
    m_buildMipmaps = buildMipmaps;
    m_compress = compress;
    setImage(std::move(image));
}

Texture::Texture(const Size& size, bool upsideDown) : Texture()
{
    // Set before `setupSize`, which builds the matrix from it.
    m_upsideDown = upsideDown;
    if (size.isEmpty() || !setupSize(size))
        return;
    beginUpload();
    uploadLevel(0, size, rgbaFormat, nullptr);
    applySampling();
}

Texture::~Texture()
{
    if (m_id == 0)
        return;
    // The task captures values instead of `this`, so it does not need the object when it runs. The
    // atlas entry goes before the id is deleted, because GL may give a deleted id to a new
    // texture.
    g_graphics.deleteOnMainThread([id = m_id.load(), placed = forgetAtlasRegions()] {
        if (placed)
            g_drawPool.removeTextureFromAtlas(id);
        g_painter->deleteTexture(id);
    });
}

void Texture::setSmooth(bool smooth)
{
    setSampling(Smooth, smooth);
}

void Texture::setRepeat(bool repeat)
{
    setSampling(Repeat, repeat);
}

void Texture::buildHardwareMipmaps()
{
    setSampling(Mipmaps, true);
}

void Texture::allowAtlasCache()
{
    m_atlasAllowed = true;
}

void Texture::setSampling(Sampling flag, bool on)
{
    if (on)
        m_sampling |= flag;
    else
        m_sampling &= static_cast<uint8_t>(~flag);
}

const AtlasRegion* Texture::getAtlasRegion(AtlasType type) const
{
    // While a change of flags is waiting, the texture must be drawn itself, for that is when the change is applied.
    if (m_sampling != m_appliedSampling)
        return nullptr;
    // A region is held back until it is marked as drawn; until then the caller gets null.
    const AtlasRegion* region = m_atlasRegions[static_cast<std::size_t>(type)];
    return region && region->drawn ? region : nullptr;
}

void Texture::touch()
{
    // No other data is published along with the time, so relaxed order is enough.
    m_lastUseTime.store(g_clock.millis(), std::memory_order_relaxed);
}

bool Texture::setupSize(const Size& size)
{
    if (size == getSize())
        return true;

    const int limit = g_graphics.getMaxTextureSize();
    // A refused size leaves the old size and matrix in place.
    if (std::max(size.width(), size.height()) > limit) {
        g_logger.error(
            "Loading texture with size {}x{} failed, the maximum size allowed by the graphics card is {}x{}, "
            "to prevent crashes the texture will be displayed as a blank texture",
            size.width(), size.height(), limit, limit);
        return false;
    }
    m_size = size;
    m_matrix = Matrix3::textureMapping(size, m_upsideDown);
    return true;
}

void Texture::setImage(ImagePtr image)
{
    if (!image || !setupSize(image->getSize()))
        return;
    // The atlas copies show the old picture.
    leaveAtlases();
    m_pendingImage = std::move(image);
}

void Texture::uploadPixels(const Size& size, std::span<const uint8_t> pixels)
{
    // Dividing the byte count avoids an overflow in the area times 4. A size of 10x10 needs 400
    // bytes; 399 / 4 is 99, less than 100, and is refused. `setupSize` comes last because it
    // changes the texture.
    if (size.isEmpty() || pixels.size() / 4 < static_cast<std::size_t>(size.area()) || !setupSize(size))
        return;
    leaveAtlases();
    // An image still waiting would replace these pixels at the next `create`.
    m_pendingImage.reset();
    beginUpload();
    uploadLevel(0, size, rgbaFormat, pixels.data());
    applySampling();
}

void Texture::swapStorage(Texture& other)
{
    // Only what describes the storage changes hands. The wanted flags stay with each object, and
    // the next `create` applies any difference.
    m_id = other.m_id.exchange(m_id);
    m_size = other.m_size.exchange(m_size);
    m_appliedSampling = other.m_appliedSampling.exchange(m_appliedSampling);
    std::swap(m_matrix, other.m_matrix);
}

void Texture::create()
{
    // The upload goes first: it resets the applied flags, so the test below sets up the new
    // storage in the same call.
    if (m_pendingImage)
        uploadImage();
    if (m_sampling != m_appliedSampling && m_id != 0)
        applySampling();
}

void Texture::beginUpload()
{
    // Later uploads reuse the id.
    if (m_id == 0) {
        GLuint id = 0;
        glGenTextures(1, &id);
        m_id = id;
    }
    g_painter->bindTexture(m_id);
    m_appliedSampling = NotApplied;
}

void Texture::uploadImage()
{
    // Moving the image out makes sure that it is uploaded once.
    ImagePtr image = std::move(m_pendingImage);
    PixelFormat format = formatOf(*image);
    if (m_compress)
        format.stored = GL_COMPRESSED_RGBA;

    beginUpload();
    uploadLevel(0, image->getSize(), format, image->getPixels().data());
    if (!m_buildMipmaps)
        return;

    // Halving destroys the picture, which its other owners may still need.
    if (image.use_count() > 1)
        image = std::make_shared<Image>(*image);
    for (int level = 1; image->nextMipmap(); ++level)
        uploadLevel(level, image->getSize(), format, image->getPixels().data());
}

void Texture::applySampling()
{
    // Read once, so that a flag changed meanwhile still differs from the value stored at the end
    // and is applied next time.
    const uint8_t wanted = m_sampling;
    const uint8_t applied = m_appliedSampling;
    const bool smooth = (wanted & Smooth) != 0;
    const bool mipmaps = (wanted & Mipmaps) != 0;

    // An atlas keeps smooth and sharp textures in different layers.
    if (((wanted ^ applied) & Smooth) != 0)
        leaveAtlases();

    g_painter->bindTexture(m_id);
    // Needed when mipmaps are newly wanted or the storage is new; `NotApplied` is tested apart, as
    // it is no real set of flags.
    if (mipmaps && (applied == NotApplied || (applied & Mipmaps) == 0))
        glGenerateMipmap(GL_TEXTURE_2D);

    const GLint wrap = (wanted & Repeat) != 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    const GLint mipmapFilter = smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? mipmapFilter : filter);
    // GL accepts mipmap filters only for shrinking, so enlarging takes the plain one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    m_appliedSampling = wanted;
}

bool Texture::forgetAtlasRegions()
{
    bool placed = false;
    // `|=` does not stop at the first hit, so every region is cleared.
    for (auto& region : m_atlasRegions)
        placed |= region.exchange(nullptr) != nullptr;
    return placed;
}

void Texture::leaveAtlases()
{
    // Runs after the regions are cleared, so `getAtlasRegion` no longer hands them out when the
    // entry goes.
    if (forgetAtlasRegions())
        g_drawPool.removeTextureFromAtlas(m_id);
}
