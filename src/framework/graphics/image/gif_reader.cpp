#include "framework/core/logger.h"
#include "framework/graphics/image/image_codecs.h"
#include "framework/util/bytes.h"
#include "framework/util/handle.h"
#include "framework/util/math.h"

#include <stb_image.h>

#include <climits>

namespace {

constexpr int maxFrames = 1024;
constexpr size_t screenDescriptorLength = 13;
constexpr size_t imageDescriptorLength = 10;
constexpr char extensionIntroducer = 0x21;
constexpr char imageSeparator = 0x2C;
constexpr char trailer = 0x3B;
constexpr std::string_view graphicControlStart = "\x21\xF9\x04";
constexpr size_t graphicControlLength = 8;

/// Walks the blocks to count the frames and find the loop count, neither of which stb_image tells before
/// it has decoded everything. It also keeps a copy of only those blocks that make the picture, so that
/// stb_image cannot be led to read a file differently from this scan.
class GifScan {
public:
    /// False when a block is unknown or runs past the data.
    bool run(std::string_view file)
    {
        m_rest = file;
        if (!copyDescriptor(screenDescriptorLength, 10))
            return false;
        while (!m_rest.empty() && m_rest.front() != trailer) {
            const char kind = m_rest.front();
            if (!(kind == extensionIntroducer ? readExtension() : kind == imageSeparator && readFrame()))
                return false;
        }
        m_pictureBlocks += trailer;
        return true;
    }

    int getFrameCount() const { return m_frameCount; }
    uint16_t getLoopCount() const { return m_loopCount; }
    std::span<const uint8_t> getPictureBlocks() const { return stdext::as_bytes(m_pictureBlocks); }

private:
    /// Empty when the data ends before.
    std::string_view take(size_t length)
    {
        if (length > m_rest.size())
            return {};
        const std::string_view taken = m_rest.substr(0, length);
        m_rest.remove_prefix(length);
        return taken;
    }

    /// Takes `lead` bytes and the sub-blocks after them, with their terminator.
    std::string_view takeWithSubBlocks(size_t lead)
    {
        size_t length = lead;
        while (length < m_rest.size() && m_rest[length] != 0)
            length += 1 + static_cast<uint8_t>(m_rest[length]);
        return take(length + 1);
    }

    bool copy(std::string_view block)
    {
        m_pictureBlocks += block;
        return !block.empty();
    }

    /// Copies a descriptor together with the colour table that its flags announce.
    bool copyDescriptor(size_t length, size_t flagsOffset)
    {
        if (m_rest.size() < length)
            return false;
        const auto flags = static_cast<uint8_t>(m_rest[flagsOffset]);
        return copy(take(length + ((flags & 0x80) ? size_t{6} << (flags & 7) : 0)));
    }

    bool readFrame()
    {
        ++m_frameCount;
        return copyDescriptor(imageDescriptorLength, 9) && copy(takeWithSubBlocks(1));
    }

    bool readExtension()
    {
        const std::string_view block = takeWithSubBlocks(2);
        if (block.starts_with(graphicControlStart))
            copyGraphicControl(block);
        else if (block.starts_with("\x21\xFF\x0BNETSCAPE2.0\x03\x01") || block.starts_with("\x21\xFF\x0B"
                                                                                           "ANIMEXTS1.0\x03\x01"))
            readRepeats(stdext::read_le<uint16_t>(block.data() + 16));
        return !block.empty();
    }

    /// For "restore to previous", stb_image 2.27 reads in front of its buffer. What it does for "restore to
    /// background" is to put back the canvas as it was before the frame, which is the effect wanted.
    void copyGraphicControl(std::string_view block)
    {
        constexpr char disposalMask = 0x1C;
        constexpr char restoreToBackground = 2 << 2;
        constexpr char restoreToPrevious = 3 << 2;
        std::string control(block.substr(0, graphicControlLength - 1));
        if ((control[3] & disposalMask) == restoreToPrevious)
            control[3] = static_cast<char>((control[3] & ~disposalMask) | restoreToBackground);
        copy(control + '\0');
    }

    void readRepeats(uint16_t repeats)
    {
        m_loopCount = repeats == 0 ? 0 : stdext::saturate_cast<uint16_t>(repeats + 1);
    }

    std::string_view m_rest;
    std::string m_pictureBlocks;
    int m_frameCount = 0;
    uint16_t m_loopCount = 1;
};

/// Files made for browsers rely on very short delays being slowed down.
uint16_t playedDelay(int milliseconds)
{
    return milliseconds <= 10 ? 100 : stdext::saturate_cast<uint16_t>(milliseconds);
}

ImagePtr decodeFirstFrame(std::span<const uint8_t> data)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    const stdext::unique_handle<stbi_uc, stbi_image_free> pixels(
        stbi_load_from_memory(data.data(), static_cast<int>(data.size()), &width, &height, &channels, STBI_rgb_alpha));
    return pixels ? std::make_shared<Image>(Size(width, height), 4, pixels.get()) : nullptr;
}

ImagePtr decodeAllFrames(const GifScan& scan)
{
    const auto data = scan.getPictureBlocks();
    int* delayTable = nullptr;
    int width = 0;
    int height = 0;
    int frameCount = 0;
    int channels = 0;
    const stdext::unique_handle<stbi_uc, stbi_image_free> pixels(
        stbi_load_gif_from_memory(data.data(), static_cast<int>(data.size()), &delayTable, &width, &height, &frameCount,
                                  &channels, STBI_rgb_alpha));
    if (!pixels)
        return nullptr;
    const stdext::unique_handle<int, stbi_image_free> delays(delayTable);

    const Size size(width, height);
    auto image = std::make_shared<Image>(size, 4, pixels.get());
    image->setLoopCount(scan.getLoopCount());
    if (frameCount > 1) {
        for (int frame = 0; frame < frameCount; ++frame)
            image->addFrame(std::make_shared<Image>(size, 4, pixels.get() + size.area() * 4 * frame),
                            playedDelay(delayTable[frame]));
    }
    return image;
}

} // namespace

ImagePtr readGifImage(std::span<const uint8_t> data)
{
    const std::string_view file = stdext::as_text(data);
    if (!(file.starts_with("GIF87a") || file.starts_with("GIF89a")) || file.size() >= INT_MAX)
        return nullptr;
    GifScan scan;
    if (!scan.run(file) || scan.getFrameCount() == 0)
        return nullptr;
    const Size size(stdext::read_le<uint16_t>(&data[6]), stdext::read_le<uint16_t>(&data[8]));
    if (size.isEmpty() || size.area() > maxStbPixels)
        return nullptr;

    if (scan.getFrameCount() <= maxFrames && size.area() * scan.getFrameCount() <= maxStbPixels)
        return decodeAllFrames(scan);
    g_logger.warning("GIF animation too large ({}x{}, {} frames); only the first frame is shown.", size.width(),
                     size.height(), scan.getFrameCount());
    return decodeFirstFrame(scan.getPictureBlocks());
}
