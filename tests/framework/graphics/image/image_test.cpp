/*
 * Checks pixel operations on small RGBA images whose bytes are written out by hand, then QR codes
 * and PNG files. Most tests build an image, call one operation that changes it in place and
 * compare the raw bytes. The file tests go through a mounted write directory: what is saved is
 * read back by an outside decoder and by the loader, and a save that fails must leave the earlier
 * file as it was.
 */
#include "framework/graphics/image/image.h"
#include "framework/util/bytes.h"
#include "support/core/log_capture.h"
#include "support/graphics/image_files.h"
#include "support/resources/mounted_resources.h"
#include "support/resources/small_file_system.h"
#include "support/util/thrown_message.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(Image, BlitSkipsTransparentPixelsAndClips)
{
    // The fourth byte of a pixel is its alpha. Only the second pixel has alpha 0, and the others
    // are nearly clear yet still copied whole, so blit replaces pixels and does not blend them.
    const Image stamp(Size(2, 2), Bytes{1, 1, 1, 1, 2, 2, 2, 0, 3, 3, 3, 3, 4, 4, 4, 4});
    // Each list holds the red bytes of the target after the blit, where 9 means untouched. At -1,
    // -1 just the stamp's last pixel, 4, lands on the target's first. At INT_MAX, adding the
    // stamp's size to the position would overflow an int.
    const std::pair<Point, Bytes> cases[] = {
        {{0, 0}, {1, 9, 3, 4}}, {{-1, -1}, {4, 9, 9, 9}},           {{1, 1}, {9, 9, 9, 1}},
        {{2, 0}, {9, 9, 9, 9}}, {{INT_MAX, INT_MAX}, {9, 9, 9, 9}}, {{INT_MIN, 0}, {9, 9, 9, 9}},
    };
    for (const auto& [position, reds] : cases) {
        Image image(Size(2, 2), Bytes(16, 9));
        image.blit(position, stamp);
        const Bytes& pixels = image.getPixels();
        EXPECT_EQ((Bytes{pixels[0], pixels[4], pixels[8], pixels[12]}), reds) << position.x << " " << position.y;
    }

    // A row of any length, in which each clear pixel leaves the one below it.
    const Image row(Size(5, 1), Bytes{1, 1, 1, 0, 2, 2, 2, 2, 3, 3, 3, 0, 4, 4, 4, 4, 5, 5, 5, 5});
    Image image(Size(5, 1), Bytes(20, 9));
    image.blit({0, 0}, row);
    EXPECT_EQ(image.getPixels(), (Bytes{9, 9, 9, 9, 2, 2, 2, 2, 9, 9, 9, 9, 4, 4, 4, 4, 5, 5, 5, 5}));
}

TEST(Image, MaskKeepsExactlyOneColour)
{
    // The second pixel differs from red by one step of alpha and is cleared like the blue one. The
    // match becomes opaque white, not red.
    Image image(Size(3, 1), Bytes{255, 0, 0, 255, 255, 0, 0, 254, 0, 0, 255, 255});
    image.overwriteMask(Color::red);
    EXPECT_EQ(image.getPixels(), (Bytes{255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Image, FlipSwapsRows)
{
    Image image(Size(1, 3), Bytes{1, 1, 1, 1, 2, 2, 2, 2, 3, 4, 5, 6});
    image.flipVertically();
    EXPECT_EQ(image.getPixels(), (Bytes{3, 4, 5, 6, 2, 2, 2, 2, 1, 1, 1, 1}));
}

TEST(Image, MipmapAveragesTheVisiblePixels)
{
    // Colour is averaged over visible pixels and alpha over the whole block. In the first case
    // alpha 15 counts as invisible: its green is left out, and alpha is 255 / 4 = 63, not 270 / 4
    // = 67. In the last case the odd third row is dropped, and alpha is 200 / 2 = 100.
    const std::tuple<Size, Bytes, Bytes> cases[] = {
        {{2, 2}, {255, 0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 15, 0, 0, 0, 0}, {255, 0, 0, 63}},
        {{2, 1}, {100, 0, 0, 255, 200, 50, 0, 255}, {150, 25, 0, 255}},
        {{1, 3}, {100, 0, 0, 200, 200, 50, 0, 0, 9, 9, 9, 9}, {100, 0, 0, 100}},
    };
    for (const auto& [size, pixels, expected] : cases) {
        Image image(size, pixels);
        EXPECT_TRUE(image.nextMipmap());
        EXPECT_EQ(image.getPixels(), expected);
        // Each case is down to a single pixel by now, which cannot be halved again.
        EXPECT_FALSE(image.nextMipmap());
    }
    EXPECT_FALSE(Image(Size(0, 4)).nextMipmap());
}

TEST(Image, QrCodeHasItsFinderPatternInsideTheBorder)
{
    const auto image = Image::fromQRCode("korvu", 2);
    ASSERT_EQ(image->getSize(), Size(25, 25));
    std::string row;
    // Row 4 is the third row of the code after a border of two, so it cuts through the finder
    // pattern's centre: two border pixels, the pattern's seven, then its light separator.
    for (int x = 0; x < 10; ++x)
        row += stdext::read_le<uint32_t>(image->getPixel(x, 4)) == 0xFF000000 ? '#' : '.';
    EXPECT_EQ(row, "..#.###.#.");
    // A negative border counts as none, which leaves the bare 21 modules.
    EXPECT_EQ(Image::fromQRCode("korvu", -5)->getSize(), Size(21, 21));

    const LogCapture log;
    EXPECT_FALSE(Image::fromQRCode(std::string(4000, 'x'), 1));
    EXPECT_FALSE(Image::fromQRCode("korvu", INT_MAX));
    EXPECT_EQ(log.count("Failed to encode qr-code: '"), 2);
}

TEST(Image, SavedPngIsReadByAnotherDecoderAndSurvivesAFailedSave)
{
    const MountedResources files;
    const Bytes pixels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    Image(Size(2, 2), pixels).savePNG("/shot.png");
    // The refused save names the file that was just written, and the reads below show that it was
    // not touched.
    EXPECT_EQ(thrownMessage([] { Image(Size(0, 2)).savePNG("/shot.png"); }), "failed to save PNG: invalid image");

    const std::string file = files.written.read("shot.png");
    const std::string decoded = decodeWithImageMagick(file);
    EXPECT_EQ(Bytes(decoded.begin(), decoded.end()), pixels);

    EXPECT_EQ(Image::load("/shot")->getPixels(), pixels);
    EXPECT_ANY_THROW(Image::load("/missing"));
}

TEST(Image, APngSavedOnAFullDiskLeavesNoCutFileAndAnEarlierOneWhole)
{
    const MountedResources files;
    // Mounted over the write directory before the first save, so that both PNG files land on the
    // small disk.
    const SmallFileSystem disk(files.written.path());
    if (!disk.refusal().empty())
        GTEST_SKIP() << "cannot mount a small file system here: " << disk.refusal();
    const Image small(Size(2, 2), Bytes(16, 0x80));
    small.savePNG("/earlier.png");
    const std::string earlier = files.written.read("earlier.png");
    disk.fill("filler");

    // Noise, so that the encoded image takes more than the page that the earlier file frees when it is cut short.
    Bytes noise(64 * 64 * 4);
    // A fixed seed gives the same noise in every run, and unsigned arithmetic wraps without
    // undefined behaviour.
    uint32_t state = 1;
    for (uint8_t& byte : noise)
        byte = static_cast<uint8_t>((state = state * 1'103'515'245 + 12'345) >> 24);
    const Image large(Size(64, 64), noise);
    const LogCapture log;
    for (const std::string path : {"/earlier.png", "/new.png"}) {
        EXPECT_EQ(thrownMessage([&] { large.savePNG(path); }), "failed to open file '" + path + "' for write");
    }
    EXPECT_EQ(log.errors(), (std::vector<std::string>(2, "No space left on device")));
    EXPECT_EQ(files.written.files(), (std::vector<std::string>{"earlier.png", "filler"}));
    // Comparing inside EXPECT_TRUE keeps the raw PNG bytes out of a failure message.
    EXPECT_TRUE(files.written.read("earlier.png") == earlier);
}

} // namespace
