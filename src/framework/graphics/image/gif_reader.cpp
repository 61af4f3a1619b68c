#include "framework/core/logger.h"
#include "framework/graphics/image/image_codecs.h"
#include "framework/util/bytes.h"
#include "framework/util/handle.h"
#include "framework/util/math.h"
#include "framework/util/rect.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <span>

namespace {

constexpr int maxFrames = 1024;
constexpr size_t screenDescriptorLength = 13;
constexpr size_t imageDescriptorLength = 10;
constexpr char extensionIntroducer = 0x21;
constexpr char imageSeparator = 0x2C;
constexpr char trailer = 0x3B;
constexpr int rgbaBytes = 4;

/// Walks the blocks to count the frames and find the loop count before any pixel is decoded, so that the size
/// of the whole animation is known before it is allocated.
class GifScan {
public:
    /// False when a block is unknown or runs past the data.
    bool run(std::string_view file)
    {
        m_rest = file;
        if (!skipDescriptor(screenDescriptorLength, 10))
            return false;
        while (!m_rest.empty() && m_rest.front() != trailer) {
            const char kind = m_rest.front();
            if (!(kind == extensionIntroducer ? readExtension() : kind == imageSeparator && readFrame()))
                return false;
        }
        return true;
    }

    int getFrameCount() const { return m_frameCount; }
    uint16_t getLoopCount() const { return m_loopCount; }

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

    /// A descriptor together with the colour table that its flags announce.
    bool skipDescriptor(size_t length, size_t flagsOffset)
    {
        if (m_rest.size() < length)
            return false;
        const auto flags = static_cast<uint8_t>(m_rest[flagsOffset]);
        return !take(length + ((flags & 0x80) ? size_t{6} << (flags & 7) : 0)).empty();
    }

    bool readFrame()
    {
        ++m_frameCount;
        return skipDescriptor(imageDescriptorLength, 9) && !takeWithSubBlocks(1).empty();
    }

    bool readExtension()
    {
        const std::string_view block = takeWithSubBlocks(2);
        if (block.starts_with("\x21\xFF\x0BNETSCAPE2.0\x03\x01") || block.starts_with("\x21\xFF\x0B"
                                                                                      "ANIMEXTS1.0\x03\x01"))
            readRepeats(stdext::read_le<uint16_t>(block.data() + 16));
        return !block.empty();
    }

    void readRepeats(uint16_t repeats)
    {
        m_loopCount = repeats == 0 ? 0 : stdext::saturate_cast<uint16_t>(repeats + 1);
    }

    std::string_view m_rest;
    int m_frameCount = 0;
    uint16_t m_loopCount = 1;
};

/// Files made for browsers rely on very short delays being slowed down.
uint16_t playedDelay(int centiseconds)
{
    const int milliseconds = centiseconds * 10;
    return milliseconds <= 10 ? 100 : stdext::saturate_cast<uint16_t>(milliseconds);
}

void closeGif(GifFileType* file)
{
    DGifCloseFile(file, nullptr);
}

using GifFile = stdext::unique_handle<GifFileType, closeGif>;

int readFromMemory(GifFileType* file, GifByteType* out, int length)
{
    auto& rest = *static_cast<std::span<const uint8_t>*>(file->UserData);
    const size_t count = std::min(rest.size(), static_cast<size_t>(std::max(length, 0)));
    std::memcpy(out, rest.data(), count);
    rest = rest.subspan(count);
    return static_cast<int>(count);
}

/// Builds the frames as GIF89a has them shown: each frame is drawn over what the ones before it left, and its
/// disposal says what it leaves for the next.
class GifComposer {
public:
    GifComposer(GifFileType& file, uint16_t loopCount)
        : m_file(file), m_canvas(std::make_shared<Image>(Size(file.SWidth, file.SHeight))), m_loopCount(loopCount)
    {
    }

    /// Reads records up to `frames` frames. False when the file is damaged or a frame does not fit the screen.
    bool run(int frames)
    {
        while (m_frames.size() < static_cast<size_t>(frames)) {
            GifRecordType record = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(&m_file, &record) == GIF_ERROR)
                return false;
            if (record == IMAGE_DESC_RECORD_TYPE ? !readFrame() : record != EXTENSION_RECORD_TYPE || !readExtension())
                return false;
        }
        return true;
    }

    /// The first frame, holding every frame when there are more. It is a copy, since an image that held itself
    /// among its frames would never be freed.
    ImagePtr takeImage(bool animated)
    {
        auto image = std::make_shared<Image>(*m_frames.front().image);
        if (animated) {
            image->setLoopCount(m_loopCount);
            if (m_frames.size() > 1) {
                for (Image::Frame& frame : m_frames)
                    image->addFrame(std::move(frame.image), frame.delay);
            }
        }
        return image;
    }

private:
    bool readExtension()
    {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(&m_file, &code, &block) == GIF_ERROR)
            return false;
        if (code == GRAPHICS_EXT_FUNC_CODE && block && DGifExtensionToGCB(block[0], block + 1, &m_control) == GIF_ERROR)
            m_control = noControl();
        while (block) {
            if (DGifGetExtensionNext(&m_file, &block) == GIF_ERROR)
                return false;
        }
        return true;
    }

    bool readFrame()
    {
        if (DGifGetImageDesc(&m_file) == GIF_ERROR)
            return false;
        const GifImageDesc& frame = m_file.Image;
        const Rect area(frame.Left, frame.Top, frame.Width, frame.Height);
        const ColorMapObject* colors = frame.ColorMap ? frame.ColorMap : m_file.SColorMap;
        if (!area.isValid() || !Rect(Point(), m_canvas->getSize()).contains(area) || !colors)
            return false;

        std::vector<GifPixelType> indices(static_cast<size_t>(area.width()) * area.height());
        if (!readRows(area, indices))
            return false;
        const Image before = m_control.DisposalMode == DISPOSE_PREVIOUS ? *m_canvas : Image(Size());
        draw(area, indices, paletteOf(*colors));
        m_frames.push_back({std::make_shared<Image>(*m_canvas), playedDelay(m_control.DelayTime)});
        dispose(area, before);
        m_control = noControl();
        return true;
    }

    /// Rows in the order of the file, put where they belong on an interlaced frame.
    bool readRows(const Rect& area, std::vector<GifPixelType>& indices)
    {
        // Each pass is the first row and the step to the next; a plain frame is one pass over every row.
        using Passes = std::span<const std::pair<int, int>>;
        constexpr std::array<std::pair<int, int>, 4> interlacePasses = {{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
        constexpr std::array<std::pair<int, int>, 1> plainPass = {{{0, 1}}};
        const Passes passes = m_file.Image.Interlace ? Passes(interlacePasses) : Passes(plainPass);
        for (const auto& [first, step] : passes) {
            for (int row = first; row < area.height(); row += step) {
                if (DGifGetLine(&m_file, &indices[static_cast<size_t>(row) * area.width()], area.width()) != GIF_OK)
                    return false;
            }
        }
        return true;
    }

    /// Indices past the table's end show black, as an empty entry would.
    static std::array<uint32_t, 256> paletteOf(const ColorMapObject& colors)
    {
        std::array<uint32_t, 256> palette;
        palette.fill(Color::black.packed());
        const int count = std::clamp(colors.ColorCount, 0, 256);
        for (int i = 0; i < count; ++i) {
            const GifColorType& color = colors.Colors[i];
            palette[i] = Color(color.Red, color.Green, color.Blue).packed();
        }
        return palette;
    }

    /// The transparent index leaves the canvas as it is.
    void draw(const Rect& area, const std::vector<GifPixelType>& indices, const std::array<uint32_t, 256>& palette)
    {
        const int transparent = m_control.TransparentColor;
        for (int y = 0; y < area.height(); ++y) {
            const GifPixelType* row = &indices[static_cast<size_t>(y) * area.width()];
            uint8_t* target = m_canvas->getPixel(area.left(), area.top() + y);
            for (int x = 0; x < area.width(); ++x, target += rgbaBytes) {
                if (row[x] != transparent)
                    stdext::write_le(target, palette[row[x]]);
            }
        }
    }

    /// Restoring to the background leaves the area transparent, as browsers show it; restoring to the previous
    /// picture puts back what the area held before this frame.
    void dispose(const Rect& area, const Image& before)
    {
        const auto rowBytes = static_cast<size_t>(area.width()) * rgbaBytes;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            uint8_t* target = m_canvas->getPixel(area.left(), y);
            if (m_control.DisposalMode == DISPOSE_BACKGROUND)
                std::memset(target, 0, rowBytes);
            else if (m_control.DisposalMode == DISPOSE_PREVIOUS)
                std::memcpy(target, before.getPixel(area.left(), y), rowBytes);
        }
    }

    static GraphicsControlBlock noControl() { return {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR}; }

    GifFileType& m_file;
    ImagePtr m_canvas;
    std::vector<Image::Frame> m_frames;
    GraphicsControlBlock m_control = noControl();
    uint16_t m_loopCount;
};

/// `frames` is how many frames to read; the image has all of them, or is still when `animated` is false.
ImagePtr decode(std::span<const uint8_t> data, int frames, bool animated, uint16_t loopCount)
{
    int error = 0;
    const GifFile file(DGifOpen(&data, readFromMemory, &error));
    if (!file)
        return nullptr;
    GifComposer composer(*file, loopCount);
    return composer.run(frames) ? composer.takeImage(animated) : nullptr;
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
    if (size.isEmpty() || size.area() > maxDecodedPixels)
        return nullptr;

    const int frames = scan.getFrameCount();
    if (frames <= maxFrames && size.area() * frames <= maxDecodedPixels)
        return decode(data, frames, true, scan.getLoopCount());
    g_logger.warning("GIF animation too large ({}x{}, {} frames); only the first frame is shown.", size.width(),
                     size.height(), frames);
    return decode(data, 1, false, 0);
}
