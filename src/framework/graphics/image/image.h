#pragma once

#include "framework/util/color.h"
#include "framework/util/point.h"
#include "framework/util/size.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Image;
using ImagePtr = std::shared_ptr<Image>;

/// Pixels in memory, rows top to bottom, R G B A when there are four bytes a pixel.
/// Any thread may use an image, one at a time.
class Image {
public:
    struct Frame {
        ImagePtr image;
        uint16_t delay; ///< milliseconds
    };

    /// Zero bytes, or a copy of `pixels`. A negative side counts as 0.
    explicit Image(const Size& size, int bytesPerPixel = 4, const uint8_t* pixels = nullptr);
    /// Takes RGBA pixels over; they are cut or padded with zeros to fit the size.
    Image(const Size& size, std::vector<uint8_t> pixels);

    /// Reads a file of the virtual tree (default extension "png"). Throws when the file cannot be
    /// read; null when no decoder accepts it.
    static ImagePtr load(const std::string& file);
    /// Decodes PNG, APNG, JPEG or GIF, chosen by content, to RGBA. Null for anything else or damaged.
    static ImagePtr loadFromMemory(const uint8_t* data, size_t length);
    static ImagePtr loadFromMemory(std::string_view data);
    /// One pixel a module. Logs and gives null when the text does not fit a code.
    static ImagePtr fromQRCode(const std::string& text, int border);

    /// Writes to the virtual tree; throws `stdext::exception`.
    void savePNG(const std::string& path) const;

    // Apart from the flip, the pixel operations need four bytes a pixel and leave any other image alone.

    /// Copies the pixels of `other` whose alpha is not 0, clipped to this image.
    void blit(const Point& position, const Image& other);
    /// Pixels of that colour become opaque white, all others transparent black.
    void overwriteMask(Color color);
    void flipVertically();
    /// Halves the image. False when it is 1 x 1 or empty.
    bool nextMipmap();

    const Size& getSize() const { return m_size; }
    int getWidth() const { return m_size.width(); }
    int getHeight() const { return m_size.height(); }
    int getBytesPerPixel() const { return m_bytesPerPixel; }
    std::vector<uint8_t>& getPixels() { return m_pixels; }
    const std::vector<uint8_t>& getPixels() const { return m_pixels; }
    /// The first byte of a pixel, which must lie inside the image.
    uint8_t* getPixel(int x, int y) { return m_pixels.data() + offsetOf(x, y); }
    const uint8_t* getPixel(int x, int y) const { return m_pixels.data() + offsetOf(x, y); }

    /// Set by decoding when four bytes or more, of any channel, are zero.
    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool transparent) { m_transparent = transparent; }

    /// All frames in playing order, the first included; empty for a still image.
    const std::vector<Frame>& getFrames() const { return m_frames; }
    bool isAnimated() const { return !m_frames.empty(); }
    void addFrame(ImagePtr image, uint16_t delay) { m_frames.push_back({std::move(image), delay}); }
    /// How often the animation plays; 0 is for ever.
    uint16_t getLoopCount() const { return m_loopCount; }
    void setLoopCount(uint16_t count) { m_loopCount = count; }

private:
    size_t offsetOf(int x, int y) const { return (static_cast<size_t>(y) * m_size.width() + x) * m_bytesPerPixel; }

    std::vector<uint8_t> m_pixels;
    Size m_size;
    int m_bytesPerPixel;
    bool m_transparent = false;
    std::vector<Frame> m_frames;
    uint16_t m_loopCount = 0;
};
