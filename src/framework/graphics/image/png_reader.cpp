// Our libpng knows no animation, so the animation chunks are read here and each frame is handed to it as a
// still PNG of its own.
#include "framework/core/logger.h"
#include "framework/graphics/image/image_codecs.h"
#include "framework/graphics/image/libpng_codec.h"
#include "framework/util/bytes.h"
#include "framework/util/math.h"
#include "framework/util/rect.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr std::string_view signature = "\x89PNG\r\n\x1a\n";
/// Over all frames of one file.
constexpr uint64_t maxPixels = 268'435'456;
/// Length, type and checksum.
constexpr size_t chunkOverhead = 12;
constexpr size_t headerLength = 13;
constexpr size_t animationControlLength = 8;
constexpr size_t frameControlLength = 26;

uint32_t readBigEndian(std::string_view bytes, size_t offset, size_t length = 4)
{
    if (offset + length > bytes.size())
        throw PngError("png reader failure");
    uint32_t value = 0;
    for (const char byte : bytes.substr(offset, length))
        value = value << 8 | static_cast<uint8_t>(byte);
    return value;
}

std::string bigEndian(uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

uint32_t checksum(std::string_view bytes)
{
    return crc32_z(0, stdext::as_bytes(bytes).data(), bytes.size());
}

std::string makeChunk(std::string_view type, std::string_view body)
{
    const std::string checked = std::string(type).append(body);
    return bigEndian(body.size()) + checked + bigEndian(checksum(checked));
}

struct Chunk {
    std::string_view bytes;

    std::string_view type() const { return bytes.substr(4, 4); }
    std::string_view body() const { return bytes.substr(8, bytes.size() - chunkOverhead); }
    bool isIntact() const
    {
        return checksum(bytes.substr(4, bytes.size() - 8)) == readBigEndian(bytes, bytes.size() - 4);
    }
};

/// The animation chunks are ancillary, so a damaged one costs the animation but not the default picture, which
/// is all that a reader without animation shows.
class DamagedAnimation : public PngError {
public:
    using PngError::PngError;
};

std::string_view animationBody(const Chunk& chunk)
{
    if (!chunk.isIntact())
        throw DamagedAnimation("bad chunk checksum");
    return chunk.body();
}

/// All chunks up to the end marker; the first is the header.
std::vector<Chunk> splitChunks(std::string_view rest)
{
    std::vector<Chunk> chunks;
    while (chunks.empty() || chunks.back().type() != "IEND") {
        const size_t length = readBigEndian(rest, 0) + chunkOverhead;
        if (length > rest.size())
            throw PngError("png reader failure");
        chunks.push_back({rest.substr(0, length)});
        rest.remove_prefix(length);
    }
    if (chunks.front().type() != "IHDR" || chunks.front().body().size() != headerLength)
        throw PngError("invalid image dimensions");
    return chunks;
}

struct AnimationControl {
    uint32_t frameCount;
    uint32_t plays;
};

/// None for a still image, which one with an unusable, damaged or late control chunk counts as.
std::optional<AnimationControl> findAnimationControl(const std::vector<Chunk>& chunks)
{
    for (const Chunk& chunk : chunks) {
        if (chunk.type() == "IDAT")
            break;
        if (chunk.type() == "acTL" && chunk.body().size() == animationControlLength &&
            readBigEndian(chunk.body(), 0) > 0 && chunk.isIntact())
            return AnimationControl{readBigEndian(chunk.body(), 0), readBigEndian(chunk.body(), 4)};
    }
    return std::nullopt;
}

enum class Dispose : uint8_t { None, Background, Previous };
enum class Blend : uint8_t { Source, Over };

struct Picture {
    Rect area;
    uint16_t delay = 0;
    Dispose dispose = Dispose::None;
    Blend blend = Blend::Source;
    /// The default picture, shown only by readers that know no animation.
    bool hidden = false;
    std::string compressed;
};

Picture readFrameControl(std::string_view control, Size canvas)
{
    if (control.size() != frameControlLength)
        throw PngError("invalid frame control");
    const int64_t width = readBigEndian(control, 4);
    const int64_t height = readBigEndian(control, 8);
    const int64_t x = readBigEndian(control, 12);
    const int64_t y = readBigEndian(control, 16);
    if (width == 0 || height == 0 || x + width > canvas.width() || y + height > canvas.height())
        throw PngError("invalid frame dimensions");

    const uint32_t numerator = readBigEndian(control, 20, 2);
    const uint32_t denominator = readBigEndian(control, 22, 2);
    const auto dispose = static_cast<Dispose>(control[24]);
    const auto blend = static_cast<Blend>(control[25]);
    if (dispose > Dispose::Previous || blend > Blend::Over)
        throw PngError("invalid frame control");
    return {.area = Rect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height)),
            .delay = stdext::saturate_cast<uint16_t>(numerator * 1000 / (denominator == 0 ? 100 : denominator)),
            .dispose = dispose,
            .blend = blend};
}

/// The pictures in file order. The first is the default picture, so it fills the canvas.
std::vector<Picture> collectPictures(const std::vector<Chunk>& chunks, Size canvas)
{
    const Rect wholeCanvas(Point(), canvas);
    std::vector<Picture> pictures;
    uint32_t sequenceNumber = 0;
    const auto sequencedBody = [&sequenceNumber](const Chunk& chunk) {
        const std::string_view body = animationBody(chunk);
        if (readBigEndian(body, 0) != sequenceNumber++)
            throw PngError("animation chunk out of order");
        return body;
    };

    for (const Chunk& chunk : chunks) {
        if (chunk.type() == "fcTL") {
            pictures.push_back(readFrameControl(sequencedBody(chunk), canvas));
        } else if (chunk.type() == "IDAT") {
            if (pictures.empty())
                pictures.push_back({.area = wholeCanvas, .hidden = true});
            if (pictures.size() > 1 || pictures.front().area != wholeCanvas)
                throw PngError("invalid frame dimensions");
            pictures.front().compressed += chunk.body();
        } else if (chunk.type() == "fdAT") {
            if (pictures.size() < 2)
                throw PngError("frame data without a frame");
            pictures.back().compressed += sequencedBody(chunk).substr(4);
        }
    }
    return pictures;
}

/// What the frames of one file have in common.
class FrameDecoder {
public:
    explicit FrameDecoder(const std::vector<Chunk>& chunks) : m_format(chunks.front().body().substr(8))
    {
        for (const std::string_view type : {"PLTE", "tRNS"}) {
            const auto chunk =
                std::find_if(chunks.begin(), chunks.end(), [type](const Chunk& c) { return c.type() == type; });
            if (chunk != chunks.end() && chunk->body().size() <= maxPaletteLength)
                m_colorChunks += chunk->bytes;
        }
    }

    ImagePtr decode(const Picture& picture) const
    {
        const std::string header = bigEndian(picture.area.width()) + bigEndian(picture.area.height()) + m_format;
        const std::string file = std::string(signature) + makeChunk("IHDR", header) + m_colorChunks +
                                 makeChunk("IDAT", picture.compressed) + makeChunk("IEND", "");
        return decodeStillPng(stdext::as_bytes(file));
    }

private:
    static constexpr size_t maxPaletteLength = 768;

    std::string m_format; ///< The header without the size.
    std::string m_colorChunks;
};

/// The canvas's own alpha deliberately has no weight in the colours.
void blendOver(const uint8_t* source, uint8_t* target)
{
    const int alpha = source[3];
    for (int channel = 0; channel < 3; ++channel)
        target[channel] = (source[channel] * alpha + target[channel] * (255 - alpha)) / 255;
    target[3] = target[3] * (255 - alpha) / 255 + alpha;
}

void compose(Image& canvas, const Image& frame, Point position, Blend blend)
{
    const size_t rowBytes = static_cast<size_t>(frame.getWidth()) * 4;
    for (int y = 0; y < frame.getHeight(); ++y) {
        const uint8_t* source = frame.getPixel(0, y);
        uint8_t* target = canvas.getPixel(position.x, position.y + y);
        if (blend == Blend::Source) {
            std::memcpy(target, source, rowBytes);
            continue;
        }
        for (size_t offset = 0; offset < rowBytes; offset += 4)
            blendOver(source + offset, target + offset);
    }
}

std::vector<Image::Frame> composeFrames(std::span<const Picture> pictures, const FrameDecoder& decoder, Size size)
{
    std::vector<Image::Frame> frames;
    std::optional<Image> canvas;
    for (const Picture& picture : pictures) {
        const ImagePtr pixels = decoder.decode(picture);
        if (picture.hidden)
            continue;
        // Only now has the file proved to hold a picture of this size.
        if (!canvas)
            canvas.emplace(size);

        auto composed = std::make_shared<Image>(*canvas);
        compose(*composed, *pixels, picture.area.topLeft(), frames.empty() ? Blend::Source : picture.blend);
        if (picture.dispose != Dispose::Previous)
            *canvas = *composed;
        if (picture.dispose == Dispose::Background)
            compose(*canvas, Image(picture.area.size()), picture.area.topLeft(), Blend::Source);
        frames.push_back({std::move(composed), picture.delay});
    }
    return frames;
}

void requireRoom(uint64_t pixels)
{
    if (pixels == 0)
        throw PngError("invalid image dimensions");
    if (pixels > maxPixels)
        throw PngError("image too large");
}

/// libpng refuses a still file whose critical chunk is damaged. The frames reach it in files made here, which
/// leave out the file's own end chunk, so those chunks are checked here.
void requireIntactCriticalChunks(const std::vector<Chunk>& chunks)
{
    constexpr char ancillaryBit = 0x20;
    for (const Chunk& chunk : chunks) {
        if ((chunk.type().front() & ancillaryBit) == 0 && !chunk.isIntact())
            throw PngError("bad chunk checksum");
    }
}

/// Null when the animation cannot be shown but its default picture can.
ImagePtr readAnimation(const std::vector<Chunk>& chunks, Size size, AnimationControl control)
{
    requireIntactCriticalChunks(chunks);
    std::vector<Picture> pictures;
    try {
        pictures = collectPictures(chunks, size);
    } catch (const DamagedAnimation&) {
        return nullptr;
    }
    const bool firstHidden = !pictures.empty() && pictures.front().hidden;
    const size_t pictureCount = size_t{control.frameCount} + (firstHidden ? 1 : 0);
    if (pictures.size() < pictureCount)
        throw PngError("png reader failure");
    // Only a file that holds all its frames gets this far, so the limit never stands in for a damaged one.
    if (static_cast<uint64_t>(size.area()) > maxPixels / pictureCount) {
        g_logger.warning("APNG animation too large ({}x{}, {} frames, more than {} pixels in all); only the default "
                         "picture is shown.",
                         size.width(), size.height(), control.frameCount, maxPixels);
        return nullptr;
    }

    const auto frames = composeFrames({pictures.data(), pictureCount}, FrameDecoder(chunks), size);
    auto image = std::make_shared<Image>(*frames.front().image);
    image->setLoopCount(stdext::saturate_cast<uint16_t>(control.plays));
    if (frames.size() > 1) {
        for (const Image::Frame& frame : frames)
            image->addFrame(frame.image, frame.delay);
    }
    return image;
}

} // namespace

ImagePtr readPngImage(std::span<const uint8_t> data)
{
    const std::string_view file = stdext::as_text(data);
    if (!file.starts_with(signature))
        return nullptr;

    try {
        const std::vector<Chunk> chunks = splitChunks(file.substr(signature.size()));
        const uint32_t width = readBigEndian(chunks.front().body(), 0);
        const uint32_t height = readBigEndian(chunks.front().body(), 4);
        requireRoom(uint64_t{width} * height);
        if (const auto control = findAnimationControl(chunks)) {
            if (ImagePtr image =
                    readAnimation(chunks, Size(static_cast<int>(width), static_cast<int>(height)), *control))
                return image;
        }
        return decodeStillPng(data);
    } catch (const std::exception&) {
        return nullptr;
    }
}
