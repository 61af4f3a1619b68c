/*
 * Builds PNG, APNG, JPEG and GIF files byte by byte or through ImageMagick, decodes them with
 * Image::loadFromMemory and checks the pixels, frames, delays, loop counts and log messages. The
 * helpers at the top assemble or damage files and turn an image into a string of RGBA bytes, so
 * that a picture, or its refusal as "no image", can be compared as text. Expected pixels are
 * either worked out by hand or taken from ImageMagick's decode of the same bytes, with a small
 * tolerance. For damaged files the tests require the whole picture, a documented fallback such as
 * the first frame, or no image at all. Tests that check messages create their LogCapture before
 * decoding.
 */
#include "framework/graphics/image/image.h"
#include "framework/util/bytes.h"
#include "support/core/log_capture.h"
#include "support/graphics/image_files.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

// These four stand, in this order, for the colour indices 0 to 3 that the GIF tests pass to
// makeGif.
const std::string red = bytesOf({255, 0, 0, 255});
const std::string green = bytesOf({0, 255, 0, 255});
const std::string blue = bytesOf({0, 0, 255, 255});
const std::string clear = bytesOf({0, 0, 0, 0});
const std::string pngEnd = pngChunk("IEND", "");

using Texts = std::vector<std::string>;

// A null image becomes a text of its own, so a test can expect a refusal in the same table column
// as pixels, without a null check.
std::string pixelsOf(const ImagePtr& image)
{
    return image ? std::string(stdext::as_text(image->getPixels())) : "no image";
}

// Reads through the pointer without a check, as delaysOf does, so callers assert first that an
// image was loaded.
Texts framesOf(const ImagePtr& image)
{
    Texts frames;
    for (const Image::Frame& frame : image->getFrames())
        frames.push_back(pixelsOf(frame.image));
    return frames;
}

std::vector<int> delaysOf(const ImagePtr& image)
{
    std::vector<int> delays;
    for (const Image::Frame& frame : image->getFrames())
        delays.push_back(frame.delay);
    return delays;
}

std::string grey(int level, int alpha = 255)
{
    return bytesOf({level, level, level, alpha});
}

std::string makeJpeg()
{
    // The `::` reaches the helper with parameters. Without it, the lookup would stop at this
    // function, which hides the other.
    return ::makeJpeg(16, 8, {200, 100, 50}, 100);
}

std::string jpegSegment(char marker, const std::string& body)
{
    // A JPEG length has two bytes, high byte first, and counts itself but not the marker.
    // pngNumber gives four bytes, of which the last two are kept: a body of 65 bytes gives 67,
    // written 00 43. The body may thus hold at most 65533 bytes.
    return std::string{'\xFF', marker} + pngNumber(body.size() + 2).substr(2) + body;
}

/// Each table has the single code 0, which stands for "no difference" and for "end of block", so that a grey
/// block costs two bits and a scan of nothing but ends of blocks takes one byte.
const std::string quantisationTable = jpegSegment('\xDB', bytesOf({0}) + std::string(64, '\1'));
// The byte 0x00 means DC table 0, and the 1 is the number of codes of one bit. Of the 16 zeros
// that follow, 15 are the counts for the longer codes and the last is the symbol itself.
const std::string dcTable = jpegSegment('\xC4', bytesOf({0x00, 1}) + std::string(16, '\0'));
// The same layout, with the upper half of 0x10 marking an AC table.
const std::string acTable = jpegSegment('\xC4', bytesOf({0x10, 1}) + std::string(16, '\0'));

std::string greyFrameHeader(char marker, int width, int height)
{
    // The fields are 8 bits per sample, height before width, then one component with number 1,
    // sampling 1 x 1 and quantisation table 0.
    return jpegSegment(marker, bytesOf({8, height >> 8, height & 0xFF, width >> 8, width & 0xFF, 1, 1, 0x11, 0}));
}

/// A grey picture of any size in few bytes.
std::string greyJpeg(int width, int height)
{
    // Blocks of 8 x 8 that are partly covered count as whole. For 4096 x 4096 that is 512 * 512 =
    // 262,144 blocks, which at two bits each take 65,536 zero bytes; 4097 rows need 513 rows of
    // blocks.
    const int64_t blocks = int64_t{(width + 7) / 8} * ((height + 7) / 8);
    return "\xFF\xD8" + quantisationTable + greyFrameHeader('\xC0', width, height) + dcTable + acTable +
           jpegSegment('\xDA', bytesOf({1, 1, 0, 0, 63, 0})) + std::string((2 * blocks + 7) / 8, '\0') + "\xFF\xD9";
}

/// A progressive grey block of `scans` scans in an order that a decoder accepts: each coefficient comes first at
/// the coarsest precision, then one bit at a time.
std::string progressiveJpeg(int scans)
{
    std::string file = "\xFF\xD8" + quantisationTable + greyFrameHeader('\xC2', 8, 8) + dcTable + acTable;
    constexpr int coarsest = 13;
    // Each coefficient takes 14 scans, for the bits 13 down to 0, so 500 scans reach coefficient
    // 35. There are 64 coefficients, which limits `scans` to 896.
    for (int coefficient = 0, made = 0; made < scans; ++coefficient) {
        for (int bit = coarsest; bit >= 0 && made < scans; --bit, ++made) {
            // The last parameter byte holds the precision reached before in its upper half and the
            // new one in its lower half. The first pass has nothing before it and gives 0x0D, the
            // next gives 0xDC, then 0xCB.
            const int refined = bit == coarsest ? 0 : bit + 1;
            file += jpegSegment('\xDA', bytesOf({1, 1, 0, coefficient, coefficient, refined << 4 | bit})) + '\0';
        }
    }
    return file + "\xFF\xD9";
}

/// A scan of a JPEG: from its marker to the marker that follows its data.
struct Scan {
    // Both are offsets into the file: `start` is the 0xFF of the scan's own marker and `end` the
    // 0xFF of the following one, so the bytes from `start` up to `end` are the header and the
    // data.
    size_t start;
    size_t end;
};

std::vector<Scan> scansOf(const std::string& file)
{
    std::vector<Scan> scans;
    for (size_t start = file.find("\xFF\xDA"); start != std::string::npos; start = file.find("\xFF\xDA", start + 2)) {
        // Skips the header first, since its bytes are not stuffed. The length counts its own two
        // bytes but not the marker: a scan at 100 with length 8 has data from 110 on.
        size_t end = start + 2 + (static_cast<uint8_t>(file[start + 2]) << 8 | static_cast<uint8_t>(file[start + 3]));
        // Inside the data a 0xFF byte is followed by 0 (a stuffed byte) or by a restart marker.
        const auto isMarker = [&](size_t i) {
            const auto next = static_cast<uint8_t>(file[i + 1]);
            // The mask 0xF8 maps the restart markers 0xD0 to 0xD7 to 0xD0; they belong to the data
            // and do not end the scan.
            return file[i] == '\xFF' && next != 0 && (next & 0xF8) != 0xD0;
        };
        // Looking one byte ahead needs the bound of `end + 1`. Without a later marker the scan
        // ends at the last byte.
        while (end + 1 < file.size() && !isMarker(end))
            ++end;
        scans.push_back({start, end});
    }
    return scans;
}

/// Where the scan parameters Ss, Se and Ah/Al of a scan are.
size_t scanParametersOf(const std::string& file, const Scan& scan)
{
    // Two bytes of marker, two of length and one for the number of components come first, then two
    // bytes for each component. The parameters are thus 7 bytes in for one component and 11 for
    // three.
    return scan.start + 5 + 2 * size_t{static_cast<uint8_t>(file[scan.start + 4])};
}

/// The scans in another order, each with the tables that come before it.
std::string withScans(const std::string& file, const std::vector<size_t>& order)
{
    const std::vector<Scan> scans = scansOf(file);
    // Everything before the first scan is kept once, whatever the order, and so is everything
    // after the last scan, which is the end marker.
    std::string rearranged = file.substr(0, scans.front().start);
    for (const size_t i : order) {
        // A piece begins where the scan before it in the file ended, so the Huffman tables in
        // between travel with their scan. An index may occur twice, which repeats the scan with
        // its tables, or not at all, which drops both.
        const size_t from = i == 0 ? scans.front().start : scans[i - 1].end;
        rearranged += file.substr(from, scans[i].end - from);
    }
    return rearranged + file.substr(scans.back().end);
}

/// One-pixel frames on a logical screen of any size.
std::string gifOnScreen(int width, int height, int frames)
{
    std::string file = makeGif(1, std::vector<GifFrame>(frames, {{1}}));
    // The screen size follows the six bytes of the signature, width first and each low byte first.
    // The frames stay one pixel large, so the file is small while its canvas is not.
    return file.replace(6, 4, bytesOf({width & 0xFF, width >> 8, height & 0xFF, height >> 8}));
}

/// Within `tolerance` levels of each channel; the colour of a pixel that both show as fully transparent does not
/// count.
::testing::AssertionResult nearlyEqual(std::string_view ours, std::string_view theirs, int tolerance = 2)
{
    // Must come first, as the loop indexes both strings by the length of `ours`. It also turns the
    // text for a refused image into a failure.
    if (ours.size() != theirs.size())
        return ::testing::AssertionFailure() << ours.size() << " bytes against " << theirs.size();
    for (size_t pixel = 0; pixel + 4 <= ours.size(); pixel += 4) {
        const auto channel = [&](std::string_view bytes, size_t i) { return static_cast<uint8_t>(bytes[pixel + i]); };
        const bool bothClear = channel(ours, 3) == 0 && channel(theirs, 3) == 0;
        for (size_t i = 0; i < 4 && !bothClear; ++i) {
            if (std::abs(channel(ours, i) - channel(theirs, i)) > tolerance)
                return ::testing::AssertionFailure() << "pixel " << pixel / 4 << ", channel " << i << ": "
                                                     << int{channel(ours, i)} << " against " << int{channel(theirs, i)};
        }
    }
    return ::testing::AssertionSuccess();
}

/// Every frame back to back, as ImageMagick gives them.
std::string allFramesOf(const ImagePtr& image)
{
    // A still picture has no frame list, so its own pixels are used.
    if (!image || !image->isAnimated())
        return pixelsOf(image);
    std::string frames;
    for (const Image::Frame& frame : image->getFrames())
        frames += pixelsOf(frame.image);
    return frames;
}

::testing::AssertionResult decodesAsImageMagickDoes(const std::string& file)
{
    return nearlyEqual(allFramesOf(Image::loadFromMemory(file)), decodeWithImageMagick(file));
}

/// The file with the checksum of its `nth` chunk of that type spoilt.
std::string withBadChecksum(std::string file, const std::string& type, int nth = 0)
{
    // Finds the type by its text, so the name must occur at least `nth` + 1 times and not within
    // the data of an earlier chunk.
    size_t at = file.find(type);
    for (int i = 0; i < nth; ++i)
        at = file.find(type, at + 1);
    size_t length = 0;
    // The four bytes before the type are the length of the data, high byte first. The checksum
    // follows the data: for IEND, whose length is 0, it starts right after the four letters.
    for (size_t i = at - 4; i < at; ++i)
        length = length << 8 | static_cast<uint8_t>(file[i]);
    file[at + 4 + length] ^= 1;
    return file;
}

/// A damaged file is shown exactly as its clean form, as ImageMagick shows it, or is refused where ImageMagick's
/// decode shows the damage too. Neither is logged: the caller says which file failed.
void expectWholeOrRefused(const std::string& file, const std::string& whole, bool loads, const char* name)
{
    const LogCapture log;
    const auto image = Image::loadFromMemory(file);
    EXPECT_EQ(image != nullptr, loads) << name;
    if (loads) {
        // Tolerance 0, since both pictures come from the same decoder. Comparisons with
        // ImageMagick allow 2 levels, so a refused file has to differ by more than that somewhere.
        EXPECT_TRUE(nearlyEqual(pixelsOf(image), whole, 0)) << name;
        EXPECT_TRUE(decodesAsImageMagickDoes(file)) << name;
    } else {
        EXPECT_FALSE(nearlyEqual(decodeWithImageMagick(file), whole)) << name;
    }
    EXPECT_EQ(log.texts(), Texts{}) << name;
}

// The files are tiny because one test decodes them at every possible length and another a thousand
// times each. The animated ones use offsets and several kinds of disposal to reach that code too.
Texts oneFileOfEachKind()
{
    return {pngStart(2, 1) + pngChunk("IDAT", pngRows({red + green})) + pngEnd,
            makeApng(2, 1, {{{red + green}}, {.rows = {blue}, .x = 1, .dispose = 2, .blend = 1}, {{green}}}),
            makeJpeg(), makeGif(2, {{{0, 1}}, {{2, 3}, 5, 3}, {{1}, 5, 2}}, 0)};
}

TEST(ImageDecoding, PngOfEveryColourTypeAndDepthBecomesRgba)
{
    const std::string palette = pngChunk("PLTE", bytesOf({255, 0, 0, 0, 0, 255}));
    // Low depths are stretched to the full range: at depth 2 the samples 1 and 2 become 85 and
    // 170, at depth 4 the samples 3 and 12 become 0x33 and 0xCC. Of 16 bits the high byte counts,
    // so 1, 2, 3, 4 gives the levels 1 and 3. A tRNS colour makes a matching pixel clear but keeps
    // its colour, and palette entries past the end of tRNS stay opaque.
    const struct {
        int colorType;
        int depth;
        std::string chunks;
        std::vector<int> row;
        std::string expected;
    } cases[] = {
        {0, 1, "", {0b0100'0000}, grey(0) + grey(255)},
        {0, 2, "", {0b0110'0000}, grey(85) + grey(170)},
        {0, 4, "", {0x3C}, grey(0x33) + grey(0xCC)},
        {0, 8, pngChunk("tRNS", bytesOf({0, 7})), {7, 9}, grey(7, 0) + grey(9)},
        {0, 16, "", {1, 2, 3, 4}, grey(1) + grey(3)},
        {2, 8, "", {255, 0, 0, 0, 255, 0}, red + green},
        {2, 8, pngChunk("tRNS", bytesOf({0, 1, 0, 1, 0, 1})), {1, 1, 1, 0, 255, 0}, grey(1, 0) + green},
        {2, 16, "", {255, 1, 0, 2, 0, 3, 0, 4, 0, 5, 255, 6}, red + blue},
        {3, 1, palette, {0b0100'0000}, red + blue},
        {3, 2, palette, {0b0100'0000}, blue + red},
        {3, 4, palette, {0x01}, red + blue},
        {3, 8, palette + pngChunk("tRNS", bytesOf({0})), {0, 1}, bytesOf({255, 0, 0, 0}) + blue},
        {4, 8, "", {10, 20, 30, 40}, grey(10, 20) + grey(30, 40)},
        {4, 16, "", {10, 1, 20, 1, 30, 1, 40, 1}, grey(10, 20) + grey(30, 40)},
        {6, 8, "", {1, 2, 3, 4, 5, 6, 7, 8}, bytesOf({1, 2, 3, 4, 5, 6, 7, 8})},
        {6, 16, "", {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0}, bytesOf({1, 2, 3, 4, 5, 6, 7, 8})},
    };
    for (const auto& c : cases) {
        const std::string file =
            pngStart(2, 1, c.depth, c.colorType) + c.chunks + pngChunk("IDAT", pngRows({bytesOf(c.row)})) + pngEnd;
        EXPECT_EQ(pixelsOf(Image::loadFromMemory(file)), c.expected) << "type " << c.colorType << ", depth " << c.depth;
    }
}

TEST(ImageDecoding, PngOfEveryColourTypeAndDepthMatchesImageMagick)
{
    constexpr int width = 7;
    constexpr int height = 3;
    // A fixed seed gives the same files in each run, so a failure can be repeated.
    std::mt19937 random(7);
    const auto randomBytes = [&](size_t count) {
        std::string bytes;
        for (size_t i = 0; i < count; ++i)
            bytes += static_cast<char>(random());
        return bytes;
    };
    const struct {
        int colorType;
        int channels;
        std::vector<int> depths;
    } kinds[] = {{0, 1, {1, 2, 4, 8, 16}}, {2, 3, {8, 16}}, {3, 1, {1, 2, 4, 8}}, {4, 2, {8, 16}}, {6, 4, {8, 16}}};
    for (const auto& kind : kinds) {
        for (const int depth : kind.depths) {
            std::string chunks;
            if (kind.colorType == 3) {
                // Every index of a full table, and a transparency table shorter than it.
                const int entries = 1 << std::min(depth, 8);
                chunks = pngChunk("PLTE", randomBytes(3 * entries)) + pngChunk("tRNS", randomBytes(entries / 2 + 1));
            }
            std::vector<std::string> rows(height);
            // Rows end on a whole byte: 7 grey pixels of 4 bits are 28 bits and take 4 bytes. The
            // width of 7 leaves unused bits at the end of a row for every depth below 8, and the
            // random values there must not matter.
            for (std::string& row : rows)
                row = randomBytes((width * kind.channels * depth + 7) / 8);
            const std::string file =
                pngStart(width, height, depth, kind.colorType) + chunks + pngChunk("IDAT", pngRows(rows)) + pngEnd;
            EXPECT_TRUE(decodesAsImageMagickDoes(file)) << "type " << kind.colorType << ", depth " << depth;
        }
    }
}

TEST(ImageDecoding, InterlacedPngIsPutInOrder)
{
    // The passes of a 3 x 2 picture: (0, 0), then (2, 0), then (1, 0), then the second row.
    const std::string passes = pngRows({red, blue, green, grey(1) + grey(2) + grey(3)});
    // Passes 2, 3 and 5 would start at column 4, row 4 and row 2, outside this picture. They add
    // nothing to the data, not even a filter byte.
    const auto image = Image::loadFromMemory(pngStart(3, 2, 8, 6, true) + pngChunk("IDAT", passes) + pngEnd);
    EXPECT_EQ(pixelsOf(image), red + green + blue + grey(1) + grey(2) + grey(3));
}

TEST(ImageDecoding, FourZeroBytesOfAnyChannelMakeAnImageTransparent)
{
    const auto isTransparent = [](const std::string& row) {
        return Image::loadFromMemory(pngStart(2, 1) + pngChunk("IDAT", pngRows({row})) + pngEnd)->isTransparent();
    };
    // The flag rests on a count of zero bytes, not on alpha. This row has the zeros of red's two
    // channels and one alpha, three in all, so even a clear pixel does not set it. Red and green
    // are opaque but hold four zeros.
    EXPECT_FALSE(isTransparent(red + grey(9, 0)));
    EXPECT_TRUE(isTransparent(red + green));
}

TEST(ImageDecoding, ApngFramesAreBlendedAndDisposedOf)
{
    const auto image = Image::loadFromMemory(makeApng(2, 1,
                                                      {{.rows = {red + red}, .delayNumerator = 0},
                                                       {{bytesOf({0, 0, 255, 51})}, 1, 0, 1, 0, 2, 1},
                                                       {{green}, 0, 0, 70, 1, 1, 0},
                                                       {{clear}, 1, 0, 1, 4, 0, 1}},
                                                      3));
    ASSERT_TRUE(image);
    // Blue with alpha 51, a fifth, over red gives 255 * 0.8 = 204 red and 51 blue. That frame is
    // then undone, so green lands beside plain red. Green's area is cleared after it, and the last
    // frame blends a clear pixel over red, which changes nothing.
    EXPECT_EQ(framesOf(image), (Texts{red + red, red + bytesOf({204, 0, 51, 255}), green + red, clear + red}));
    // A delay is a fraction of a second. A denominator of 0 counts as 100, so 1/0 is 10 ms; 70/1
    // would be 70,000 ms and is capped at 65,535; 1/4 is 250 ms.
    EXPECT_EQ(delaysOf(image), (std::vector{0, 10, 65535, 250}));
    EXPECT_EQ(pixelsOf(image), red + red);
    EXPECT_EQ(image->getLoopCount(), 3);
}

TEST(ImageDecoding, HiddenDefaultPictureOfAnApngNeverShows)
{
    const auto image = Image::loadFromMemory(makeApng(2, 1, {{{green}}, {.rows = {blue}, .x = 1}}, 0, {red + red}));
    ASSERT_TRUE(image);
    // The first frame covers one of two pixels. The other is clear, not red, because the canvas
    // starts empty and takes nothing from the hidden picture.
    EXPECT_EQ(pixelsOf(image), green + clear);
    EXPECT_EQ(framesOf(image), (Texts{green + clear, green + blue}));
}

TEST(ImageDecoding, ApngWithADamagedAnimationChunkShowsItsDefaultPicture)
{
    // Here the default picture is also the first frame. The two later frames have one fdAT chunk
    // each, so index 1 below is the last one.
    const std::string shown = makeApng(2, 1, {{{red + green}}, {.rows = {blue}, .x = 1}, {{green}}});
    // Here the default picture is separate, and red + red can come from nowhere else: the frames
    // hold green and blue.
    const std::string hidden = makeApng(2, 1, {{{green}}, {.rows = {blue}, .x = 1}}, 0, {red + red});
    const struct {
        const char* name;
        std::string file;
        std::string pixels;
    } cases[] = {
        {"acTL", withBadChecksum(shown, "acTL"), red + green},
        {"first fcTL", withBadChecksum(shown, "fcTL"), red + green},
        {"second fcTL", withBadChecksum(shown, "fcTL", 1), red + green},
        {"last fdAT", withBadChecksum(shown, "fdAT", 1), red + green},
        {"acTL before a hidden default picture", withBadChecksum(hidden, "acTL"), red + red},
        {"fcTL after a hidden default picture", withBadChecksum(hidden, "fcTL"), red + red},
        // The picture itself and the end are critical.
        {"IDAT", withBadChecksum(shown, "IDAT"), "no image"},
        {"IDAT of a hidden default picture", withBadChecksum(hidden, "IDAT"), "no image"},
        {"IEND", withBadChecksum(shown, "IEND"), "no image"},
    };
    for (const auto& c : cases) {
        const LogCapture log;
        const auto image = Image::loadFromMemory(c.file);
        EXPECT_EQ(pixelsOf(image), c.pixels) << c.name;
        if (image) {
            // One bad chunk costs the whole animation, even if the frames before it were readable.
            // Frames are not shown in part.
            EXPECT_FALSE(image->isAnimated()) << c.name;
            EXPECT_TRUE(decodesAsImageMagickDoes(c.file)) << c.name;
        }
        EXPECT_EQ(log.texts(), Texts{}) << c.name;
    }
}

TEST(ImageDecoding, ApngPastThePixelLimitShowsItsDefaultPictureWithAWarning)
{
    // 512 x 512 x 1,025 frames is 268,697,600 pixels, over the limit of 268,435,456. Frames of one pixel are
    // enough: each is composed onto a copy of the whole canvas.
    std::string redRow;
    for (int i = 0; i < 512; ++i)
        redRow += red;
    const std::vector<std::string> redRows(512, redRow);
    std::string redPicture;
    for (const std::string& row : redRows)
        redPicture += row;
    std::vector<ApngFrame> frames(1025, ApngFrame{{green}});
    // When the default picture doubles as the first frame, it has to fill the canvas. With a
    // separate default picture, as in `hidden`, one pixel is enough for the first frame too.
    frames.front().rows = redRows;
    const std::string shown = makeApng(512, 512, frames);
    frames.front().rows = {green};
    const std::string hidden = makeApng(512, 512, frames, 0, redRows);

    for (const std::string& file : {shown, hidden}) {
        const LogCapture log;
        const auto image = Image::loadFromMemory(file);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getSize(), Size(512, 512));
        EXPECT_EQ(pixelsOf(image), redPicture);
        EXPECT_FALSE(image->isAnimated());
        // Exactly one warning for each file. The fallback is reported, unlike a bad checksum,
        // which leaves the log empty.
        EXPECT_EQ(log.warnings(), Texts{"APNG animation too large (512x512, 1025 frames, more than 268435456 pixels "
                                        "in all); only the default picture is shown."});
    }
}

TEST(ImageDecoding, PngThatPromisesMoreThanItHoldsIsRefused)
{
    const std::string onePixel = pngChunk("IDAT", pngRows({red})) + pngEnd;
    const auto withFrames = [](uint32_t count) {
        const std::string file = makeApng(1, 1, {{{red}}, {{green}}});
        // Puts a header and an acTL chunk with the wanted count before the rest of a two-frame
        // file. The rest starts 4 bytes before the letters fcTL, at the length field of that
        // chunk.
        return pngStart(1, 1) + pngChunk("acTL", pngNumber(count) + pngNumber(0)) + file.substr(file.find("fcTL") - 4);
    };
    // With the true count the assembled file loads, so the refusals of the counts 3 and 0xFFFFFFFF
    // below are owed to the count.
    ASSERT_TRUE(Image::loadFromMemory(withFrames(2)));

    // The first three headers claim no pixels, 16384 x 16384 pixels and the largest size possible,
    // with data for one pixel. The offsets 2 and 0xFFFFFFFF both put a frame outside a canvas 2
    // wide; in 32 bits 0xFFFFFFFF + 1 wraps to 0, so a plain sum would let the second pass. In the
    // last file the first frame fills one of two pixels.
    const Texts files = {
        pngStart(0, 1) + onePixel,
        pngStart(16384, 16384) + onePixel,
        pngStart(0xFFFFFFFF, 0xFFFFFFFF) + onePixel,
        withFrames(3),
        withFrames(0xFFFFFFFF),
        makeApng(2, 1, {{{red + red}}, {.rows = {blue}, .x = 2}}),
        makeApng(2, 1, {{{red + red}}, {.rows = {blue}, .x = 0xFFFFFFFF}}),
        makeApng(2, 1, {{{red}}, {{blue}}}),
    };
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_FALSE(Image::loadFromMemory(files[i])) << "file " << i;
}

TEST(ImageDecoding, JpegBecomesOpaqueRgba)
{
    const auto image = Image::loadFromMemory(makeJpeg());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getSize(), Size(16, 8));
    const int expected[] = {200, 100, 50, 255};
    // JPEG loses a little even at quality 100, hence the 2 levels of tolerance. The pixel is the
    // last of the picture, so the final block must have been decoded.
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_NEAR(image->getPixel(15, 7)[channel], expected[channel], 2);
}

TEST(ImageDecoding, JpegOfEveryKindMatchesImageMagick)
{
    // An odd size, so that the last block column and row are partly outside the picture.
    const std::string picture = makePam(37, 21, testPicture(37, 21));
    const std::pair<const char*, const char*> kinds[] = {
        {"baseline 4:2:0", "-sampling-factor 4:2:0"},
        {"baseline 4:2:2", "-sampling-factor 4:2:2"},
        {"baseline 4:4:4", "-sampling-factor 4:4:4"},
        {"progressive 4:2:0", "-sampling-factor 4:2:0 -interlace Plane"},
        {"progressive 4:2:2", "-sampling-factor 4:2:2 -interlace Plane"},
        {"with restart markers", "-define jpeg:restart-interval=1"},
        {"greyscale", "-colorspace Gray"},
        {"CMYK", "-colorspace CMYK"},
    };
    for (const auto& [name, options] : kinds) {
        const std::string file = convertImage(picture, std::string(options) + " -quality 90", "jpg");
        const auto image = Image::loadFromMemory(file);
        ASSERT_TRUE(image) << name;
        // The comparison below sees byte counts but not dimensions: 21 x 37 would have as many
        // bytes as 37 x 21.
        EXPECT_EQ(image->getSize(), Size(37, 21)) << name;
        EXPECT_TRUE(decodesAsImageMagickDoes(file)) << name;
    }
}

TEST(ImageDecoding, JpegWhosePictureIsWholeButWhoseEndMarkerIsMissingIsShown)
{
    const std::string picture = makePam(37, 21, testPicture(37, 21));
    for (const char* options : {"", "-interlace Plane"}) {
        const std::string file = convertImage(picture, options, "jpg");
        // Makes certain that the cuts below take the end marker and no picture data: first both of
        // its bytes, then the second one, which leaves a lone 0xFF.
        ASSERT_TRUE(file.ends_with("\xFF\xD9"));
        const std::string whole = pixelsOf(Image::loadFromMemory(file));
        EXPECT_EQ(pixelsOf(Image::loadFromMemory(file.substr(0, file.size() - 2))), whole) << options;
        EXPECT_EQ(pixelsOf(Image::loadFromMemory(file.substr(0, file.size() - 1))), whole) << options;
    }
}

TEST(ImageDecoding, ProgressiveJpegThatEndsBetweenItsScansGivesNoImage)
{
    // Each cut falls where a scan is complete, so no scan ends in the middle of its data. What is
    // lacking is the later scans, down to the last refinement, and the decoder has to notice that
    // from the coefficients it has.
    const std::string file = convertImage(makePam(37, 21, testPicture(37, 21)), "-interlace Plane", "jpg");
    // The start of each scan after the first.
    for (size_t scan = file.find("\xFF\xDA", file.find("\xFF\xDA") + 2); scan != std::string::npos;
         scan = file.find("\xFF\xDA", scan + 2))
        EXPECT_FALSE(Image::loadFromMemory(file.substr(0, scan))) << "cut at " << scan;
}

TEST(ImageDecoding, BaselineJpegWithInvalidScanParametersIsShownWhole)
{
    // The sequential decoder reads all 64 coefficients whatever the scan header says, and warns about it.
    const std::string clean = convertImage(makePam(37, 21, testPicture(37, 21)), "-quality 90", "jpg");
    const std::string whole = pixelsOf(Image::loadFromMemory(clean));
    // The baseline file has a single scan with all three components, so the first one is the whole
    // picture.
    const Scan scan = scansOf(clean).front();
    const size_t parameters = scanParametersOf(clean, scan);
    // Guards the replacement below: if the offset or the encoder's output differed, the test would
    // overwrite other bytes.
    ASSERT_EQ(clean.substr(parameters, 3), bytesOf({0, 63, 0}));

    const struct {
        const char* name;
        std::vector<int> parameters;
        bool cut;
        bool loads;
    } cases[] = {
        {"spectral end 0", {0, 0, 0}, false, true},
        {"spectral end 62", {0, 62, 0}, false, true},
        {"successive approximation bits", {0, 63, 0x01}, false, true},
        {"spectral end 0, cut in its scan", {0, 0, 0}, true, false},
    };
    for (const auto& c : cases) {
        std::string file = clean;
        // Three bytes replace three bytes, so the scan's offsets remain valid for the cut.
        file.replace(parameters, 3, bytesOf(c.parameters));
        // Ending the file halfway through the scan shows that tolerance for a wrong header does
        // not extend to lacking picture data.
        if (c.cut)
            file.resize((scan.start + scan.end) / 2);
        expectWholeOrRefused(file, whole, c.loads, c.name);
    }
}

TEST(ImageDecoding, ProgressiveJpegOutOfOrderIsShownOnlyWhenEveryCoefficientGotAllItsBits)
{
    const std::string clean = convertImage(makePam(37, 21, testPicture(37, 21)), "-interlace Plane -quality 90", "jpg");
    const std::string whole = pixelsOf(Image::loadFromMemory(clean));
    // Ss, Se and Ah/Al as the encoder writes them: the DC of all components but its last bit, each component's
    // AC bands but their last 2 or 1 bits, then the refinements, the luminance's in two steps.
    const std::vector<std::vector<int>> expectedScans = {{0, 0, 0x01},  {1, 5, 0x02},  {1, 63, 0x01}, {1, 63, 0x01},
                                                         {6, 63, 0x02}, {1, 63, 0x21}, {0, 0, 0x10},  {1, 63, 0x10},
                                                         {1, 63, 0x10}, {1, 63, 0x10}};
    const std::vector<Scan> scans = scansOf(clean);
    ASSERT_EQ(scans.size(), expectedScans.size());
    // The orders below name scans by index and rely on this exact sequence. An encoder that wrote
    // another one fails here, not in a puzzling case further down.
    for (size_t i = 0; i < scans.size(); ++i)
        ASSERT_EQ(clean.substr(scanParametersOf(clean, scans[i]), 3), bytesOf(expectedScans[i])) << "scan " << i;

    // A refinement depends on the pass before it. Scan 5 has 0x21, which takes the luminance from
    // bit 2 to bit 1, so it needs scans 1 and 4 before it, and the final luminance step needs scan
    // 5. Repeating a first pass is harmless as long as no refinement of the same coefficients came
    // before it.
    const struct {
        const char* name;
        std::vector<size_t> order;
        bool loads;
    } cases[] = {
        {"as written", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, true},
        {"a first AC scan repeated", {0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9}, true},
        {"a first AC scan repeated later", {0, 1, 2, 3, 4, 1, 5, 6, 7, 8, 9}, true},
        {"the first DC scan repeated", {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, true},
        {"AC before DC", {1, 2, 3, 4, 0, 5, 6, 7, 8, 9}, true},
        // A DC refinement adds its bit to the value, whatever the value is.
        {"the DC refinement repeated", {0, 1, 2, 3, 4, 5, 6, 6, 7, 8, 9}, true},
        // A first DC pass sets the whole value, the refined bit too.
        {"the DC refinement before the first DC scan", {6, 0, 1, 2, 3, 4, 5, 7, 8, 9}, false},
        // The repeated first pass leaves alone the coefficients that it codes as zero, which the refinement before
        // it may have made 1 or -1, and the next refinement reads those as coefficients of another kind.
        {"a first AC scan repeated after its refinement", {0, 1, 2, 3, 4, 5, 1, 6, 7, 8, 9}, false},
        {"a refinement repeated", {0, 1, 2, 3, 4, 5, 5, 6, 7, 8, 9}, false},
        {"a refinement left out", {0, 1, 2, 3, 4, 6, 7, 8, 9}, false},
        {"a refinement before its first pass", {0, 5, 1, 2, 3, 4, 6, 7, 8, 9}, false},
        // libjpeg sees nothing out of order here; it warns only of the bytes that the misread refinement leaves.
        {"a first AC scan and its refinement sent again", {0, 1, 2, 3, 4, 5, 6, 7, 2, 7, 8, 9}, false},
    };
    for (const auto& c : cases)
        expectWholeOrRefused(withScans(clean, c.order), whole, c.loads, c.name);
}

TEST(ImageDecoding, JpegWithStrayBytesAfterAScanIsShownWhole)
{
    for (const std::string options : {"-quality 90", "-interlace Plane -quality 90"}) {
        const std::string clean = convertImage(makePam(37, 21, testPicture(37, 21)), options, "jpg");
        const std::string whole = pixelsOf(Image::loadFromMemory(clean));
        const std::vector<Scan> scans = scansOf(clean);
        for (size_t i = 0; i < scans.size(); ++i) {
            std::string file = clean;
            // None of the eight bytes is 0xFF, so they cannot be taken for a marker. They stand
            // right before the marker that follows the scan, which for the last scan is the end
            // marker.
            file.insert(scans[i].end, bytesOf({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0x01}));
            expectWholeOrRefused(file, whole, true, fmt::format("{}, after scan {}", options, i).c_str());
        }
    }
}

TEST(ImageDecoding, JpegWithAnOversizedHuffmanTableIsRefused)
{
    std::string file = makeJpeg();
    // Each of the 16 code lengths claims 255 codes, 4080 in all, while a table has room for 256
    // symbols at most.
    const int codes = 16 * 255;
    const std::string table = bytesOf({0x13}) + std::string(16, '\xFF') + std::string(codes, 'x');
    // The length field is correct, 1 + 16 + 4080 + 2 = 4099, so the segment is well formed and the
    // sum of the counts is what has to be rejected. It goes in before the scan, where tables are
    // still read.
    file.insert(file.find("\xFF\xDA"), "\xFF\xC4" + pngNumber(table.size() + 2).substr(2) + table);
    EXPECT_FALSE(Image::loadFromMemory(file));
}

TEST(ImageDecoding, JpegScansWithoutTheirTablesAreReadAsImageMagickReadsThem)
{
    // One grey block.
    const auto jpeg = [&](char frameMarker, const std::string& rest) {
        return "\xFF\xD8" + quantisationTable + greyFrameHeader(frameMarker, 8, 8) + rest + "\xFF\xD9";
    };
    // `tables` names the DC table in its upper half and the AC table in its lower half. One zero
    // byte of data is enough for the single block.
    const auto scan = [&](uint8_t tables, uint8_t first, uint8_t last, uint8_t bits) {
        return jpegSegment('\xDA', bytesOf({1, 1, tables, first, last, bits})) + bytesOf({0});
    };
    const std::string& dc = dcTable;
    const std::string& ac = acTable;
    constexpr char baseline = '\xC0';
    constexpr char progressive = '\xC2';

    // What counts is the tables a scan really needs. A first DC pass with 0x03 uses DC table 0 and
    // no AC table, a DC refinement (0x33) reads plain bits, and an AC scan with 0x30 uses AC table
    // 0 alone. A table that arrives after its progressive scan comes too late.
    const std::tuple<const char*, std::string, bool> cases[] = {
        {"baseline", jpeg(baseline, dc + ac + scan(0x00, 0, 63, 0)), true},
        // A sequential scan falls back on the standard tables, as frames of motion JPEG need.
        {"no DC table", jpeg(baseline, ac + scan(0x00, 0, 63, 0)), true},
        {"another AC table", jpeg(baseline, dc + ac + scan(0x01, 0, 63, 0)), true},
        {"no scan", jpeg(baseline, dc + ac), false},
        {"progressive, naming tables that it does not use",
         jpeg(progressive, dc + scan(0x03, 0, 0, 0x01) + scan(0x33, 0, 0, 0x10) + ac + scan(0x30, 1, 63, 0)), true},
        {"progressive, no DC table", jpeg(progressive, ac + scan(0x00, 0, 0, 0)), false},
        {"progressive, late AC table", jpeg(progressive, dc + scan(0x00, 0, 0, 0) + scan(0x00, 1, 63, 0) + ac), false},
    };
    for (const auto& [name, file, loads] : cases) {
        EXPECT_EQ(Image::loadFromMemory(file) != nullptr, loads) << name;
        if (loads) {
            EXPECT_TRUE(decodesAsImageMagickDoes(file)) << name;
        }
    }
}

TEST(ImageDecoding, GifFramesKeepTheirDisposalAndSlowShortDelays)
{
    const auto image = Image::loadFromMemory(makeGif(2, {{{0, 0}, 0}, {{1}, 1}, {{3, 2}, 2, 3}, {{2}, 7000}}));
    ASSERT_TRUE(image);
    // In the third frame the clear pixel leaves green visible and blue is drawn beside it.
    // Disposal 3 then brings back green + red, on which the last frame puts blue at the left.
    EXPECT_EQ(framesOf(image), (Texts{red + red, green + red, green + blue, blue + red}));
    // GIF delays are hundredths of a second. 0 and 1 are slowed to 100 ms, 2 is kept as 20 ms, and
    // 7000 would be 70,000 ms and is capped at 65,535.
    EXPECT_EQ(delaysOf(image), (std::vector{100, 100, 20, 65535}));
}

TEST(ImageDecoding, GifRestoreToBackgroundLeavesTheAreaTransparent)
{
    // The third frame is transparent where the second, which is disposed of, was drawn.
    const auto image = Image::loadFromMemory(makeGif(2, {{{0, 0}}, {{1}, 5, 2}, {{3, 2}}, {{3}, 5, 2, 1}, {{3, 3}}}));
    ASSERT_TRUE(image);
    // Green's area is cleared after its frame, so the third frame shows clear + blue. The fourth
    // draws a clear pixel over blue, which changes nothing at first, but its disposal then clears
    // that area too, and the fifth frame finds an empty canvas.
    EXPECT_EQ(framesOf(image), (Texts{red + red, green + red, clear + blue, clear + blue, clear + clear}));
}

TEST(ImageDecoding, GifOfEachDisposalAndTransparencyMatchesImageMagick)
{
    // A picture, then a smaller frame with clear pixels over it, whose disposal the third frame shows.
    const std::string base = makePam(9, 6, testPicture(9, 6));
    // A third of the pixels are clear, and the blue of the others varies by column, so a shifted
    // or wrongly interlaced patch would not match.
    std::string patch;
    for (int i = 0; i < 4 * 3; ++i)
        patch += i % 3 == 0 ? clear : bytesOf({0, 200, 40 * (i % 4), 255});
    const std::string smaller = makePam(4, 3, patch);
    const std::string last = makePam(3, 2, green + clear + blue + clear + red + green);
    for (const char* disposal : {"Undefined", "None", "Background", "Previous"}) {
        for (const char* interlace : {"None", "Line"}) {
            // The patch covers columns 3 to 6 and rows 2 to 4 of the 9 x 6 picture. The last frame
            // covers columns 2 to 4 and rows 1 and 2, so most of the patch's area stays in view
            // and shows what its disposal did.
            const std::string file = convertImages({{"-dispose None -delay 20", base},
                                                    {fmt::format("-dispose {} -page +3+2", disposal), smaller},
                                                    {"-dispose None -page +2+1", last}},
                                                   fmt::format("-loop 0 -interlace {}", interlace), "gif");
            const auto image = Image::loadFromMemory(file);
            ASSERT_TRUE(image) << disposal;
            // Confirms that the converted file really holds three frames. If the encoder had
            // merged some, the disposal would go untested.
            EXPECT_EQ(image->getFrames().size(), 3) << disposal;
            EXPECT_TRUE(decodesAsImageMagickDoes(file)) << disposal << ", interlaced " << interlace;
        }
    }
}

TEST(ImageDecoding, DamagedGifGivesNoImage)
{
    const std::string file = makeGif(2, {{{0, 1}}, {{2, 3}}});
    ASSERT_TRUE(Image::loadFromMemory(file));
    std::string withoutColours = file;
    // Byte 10 comes after the signature and the screen size and says whether a colour table
    // follows. The table itself starts at byte 13, and its four colours of three bytes are
    // removed, so the frames follow directly.
    withoutColours[10] = 0;
    withoutColours.erase(13, 12);
    std::string badCode = file;
    // A clear code, then a code for a string that the table does not hold yet.
    badCode[badCode.find("\x02\x80\x02") + 2] = '\x85';

    // On a screen 2 wide, two pixels at column 1 reach one column too far, and one pixel at column
    // 2 lies outside altogether. Both are refused, not clipped.
    const std::pair<const char*, std::string> cases[] = {
        {"frame partly outside the screen", makeGif(2, {{{0, 1}}, {{2, 3}, 5, 0, 1}})},
        {"frame wholly outside the screen", makeGif(2, {{{0, 1}}, {{2}, 5, 0, 2}})},
        {"no colour table", withoutColours},
        {"bad LZW code", badCode},
    };
    for (const auto& [name, damaged] : cases)
        EXPECT_FALSE(Image::loadFromMemory(damaged)) << name;
}

TEST(ImageDecoding, GifLoopCountIsTheNumberOfPlays)
{
    // The file stores repeats after the first play, so 2 means three plays. 0 means without end
    // and stays 0, and 65535 is not raised, since 65536 does not fit in 16 bits.
    for (const auto& [repeats, plays] : {std::pair{-1, 1}, {0, 0}, {2, 3}, {65535, 65535}})
        EXPECT_EQ(Image::loadFromMemory(makeGif(1, {{{0}}, {{1}}}, repeats))->getLoopCount(), plays) << repeats;
}

TEST(ImageDecoding, GifOfTooManyFramesShowsTheFirst)
{
    const LogCapture log;
    // Exactly at the limit all frames are kept. The capture covers this decode too, so the single
    // warning expected below also shows that nothing was logged here.
    EXPECT_EQ(Image::loadFromMemory(makeGif(1, std::vector<GifFrame>(1024, {{1}})))->getFrames().size(), 1024);

    const auto image = Image::loadFromMemory(makeGif(1, std::vector<GifFrame>(1025, {{1}})));
    EXPECT_EQ(pixelsOf(image), green);
    EXPECT_FALSE(image->isAnimated());
    EXPECT_EQ(log.warnings(), Texts{"GIF animation too large (1x1, 1025 frames); only the first frame is shown."});
}

TEST(ImageDecoding, FilesBeyondTheDecodingLimitsAreRefused)
{
    const LogCapture log;
    // Each pair sits on a limit and just past it: 4096 * 4096 = 16,777,216 pixels pass and 4096 *
    // 4097 = 16,781,312 do not. For an animation the frames are added up, 2048 * 4096 * 2 reaching
    // the same limit. `frames` is 0 for a still picture, including an animation reduced to its
    // first frame.
    const struct {
        const char* name;
        std::string file;
        bool loads;
        size_t frames;
    } cases[] = {
        {"JPEG of 16,777,216 pixels", greyJpeg(4096, 4096), true, 0},
        {"JPEG of a row more", greyJpeg(4096, 4097), false, 0},
        {"progressive JPEG of 500 scans", progressiveJpeg(500), true, 0},
        {"progressive JPEG of 501 scans", progressiveJpeg(501), false, 0},
        {"GIF screen of 16,777,216 pixels", gifOnScreen(4096, 4096, 1), true, 0},
        {"GIF screen of a row more", gifOnScreen(4096, 4097, 1), false, 0},
        {"GIF frames of 16,777,216 pixels in all", gifOnScreen(2048, 4096, 2), true, 2},
        // Too large as an animation, but its first frame is shown.
        {"GIF frames of a row more", gifOnScreen(2048, 4097, 2), true, 0},
    };
    for (const auto& c : cases) {
        const auto image = Image::loadFromMemory(c.file);
        EXPECT_EQ(image != nullptr, c.loads) << c.name;
        if (image) {
            EXPECT_EQ(image->getFrames().size(), c.frames) << c.name;
        }
    }
    // Two of the cases are logged, in the order in which they are decoded. The JPEG and the GIF
    // screen with a row too many are refused without a warning.
    EXPECT_EQ(log.warnings(), (Texts{"JPEG refused: more than 500 scans.",
                                     "GIF animation too large (2048x4097, 2 frames); only the first frame is shown."}));
}

TEST(ImageDecoding, FileThatIsCutShortGivesNoImage)
{
    for (const std::string& file : oneFileOfEachKind()) {
        const std::string whole = pixelsOf(Image::loadFromMemory(file));
        ASSERT_NE(whole, "no image");
        // Starts with the empty file and stops one byte before the whole one.
        for (size_t length = 0; length < file.size(); ++length) {
            // A GIF may end between two blocks, and a JPEG once the last of its picture has come.
            const bool endsBlock = file.starts_with("GIF") && length > 0 && file[length - 1] == '\0';
            const auto image = Image::loadFromMemory(file.substr(0, length));
            // A JPEG cut early may load only if every pixel equals the whole picture, so a picture
            // with a grey or smeared lower part fails the test.
            const bool pictureCame = file.starts_with("\xFF\xD8") && image && pixelsOf(image) == whole;
            EXPECT_TRUE(!image || endsBlock || pictureCame) << file.substr(1, 3) << " cut at " << length;
        }
    }
}

TEST(ImageDecoding, DamagedFileGivesAWholeImageOrNone)
{
    // The fixed seed keeps the damage the same in each run, so a failing round can be found again.
    std::mt19937 random(1);
    for (const std::string& file : oneFileOfEachKind()) {
        for (int round = 0; round < 1000; ++round) {
            std::string damaged = file;
            // Changes one to three bytes, depending on the round. A byte may be hit twice or
            // receive its old value, so some rounds can leave the file as it was.
            for (int i = 0; i <= round % 3; ++i)
                damaged[random() % damaged.size()] = static_cast<char>(random());
            if (const auto image = Image::loadFromMemory(damaged)) {
                // Damage may change the colours and even the size, so the content is not compared.
                // What must hold is that the buffer has four bytes for each pixel of the size that
                // the image reports, on which code reading the pixels depends.
                ASSERT_EQ(std::ssize(image->getPixels()), image->getSize().area() * 4);
            }
        }
    }
}

} // namespace
