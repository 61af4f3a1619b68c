#pragma once

#include <cstdint>
#include <memory>

class FileStream;
class Image;

/// A sprite with no more fully transparent pixels than this still counts as opaque.
inline constexpr size_t toleratedTransparentPixels = 4;

/// Knows where a legacy sprite file keeps each sprite. It never changes, so threads share it, each with a stream of
/// its own.
class SpriteFile {
public:
    virtual ~SpriteFile() = default;

    /// Both read the header at the stream's start, and throw when it is cut or makes no sense.
    static std::shared_ptr<const SpriteFile> openSpr(FileStream& stream);
    /// Null for an unknown version.
    static std::shared_ptr<const SpriteFile> openCwm(FileStream& stream);

    /// Null for an empty sprite; throws when its bytes lie outside the file.
    virtual std::shared_ptr<Image> readSprite(uint32_t id, FileStream& stream) const = 0;

    uint32_t getSignature() const { return m_signature; }
    uint32_t getSpriteCount() const { return m_spriteCount; }

protected:
    uint32_t m_signature = 0;
    uint32_t m_spriteCount = 0;
    /// Where the header and its tables end.
    uint64_t m_dataOffset = 0;
};
