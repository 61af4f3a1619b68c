#include "framework/core/logger.h"
#include "framework/graphics/image/image_codecs.h"
#include "framework/util/bytes.h"

// jpeglib.h uses FILE and size_t without declaring them.
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <csetjmp>
#include <span>

namespace {

/// A progressive file of thousands of tiny scans would keep the decoder busy for minutes.
constexpr int maxScans = 500;

/// libjpeg reports an error by calling `error_exit`, which must not return; it leaves through `jump`.
struct ErrorTrap {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    std::bitset<JMSG_LASTMSGCODE> warnings;
};

/// The bits of one coefficient that the scans so far have given.
struct CoefficientBits {
    uint16_t known = 0;
    /// A scan read its data against a value that the encoder never had.
    bool garbled = false;
};

/// What the scans have brought, which tells whether the picture came whole.
struct Progress {
    jpeg_progress_mgr manager{};
    int scansSeen = 0;
    bool tooManyScans = false;
    uint32_t componentsScanned = 0;
    /// For each component and coefficient of a progressive file.
    std::array<std::array<CoefficientBits, DCTSIZE2>, MAX_COMPONENTS> bits{};
};

[[noreturn]] void leave(j_common_ptr decoder)
{
    std::longjmp(reinterpret_cast<ErrorTrap*>(decoder->err)->jump, 1);
}

void noteWarning(j_common_ptr decoder, int level)
{
    // A code outside the table would make the bitset throw, which must not cross libjpeg's frames.
    const int code = decoder->err->msg_code;
    if (level < 0 && code >= 0 && code < JMSG_LASTMSGCODE)
        reinterpret_cast<ErrorTrap*>(decoder->err)->warnings.set(code);
}

void ignoreMessage(j_common_ptr /*decoder*/) {}

constexpr uint16_t bitsFrom(int lowest)
{
    return static_cast<uint16_t>(0xFFFFU << lowest);
}

/// A first pass gives every bit from `Al` up, a refinement the bit `Al`. The DC coefficient is coded on its own:
/// its first pass sets all of it and a refinement adds its bit to whatever is there. An AC first pass leaves alone
/// the coefficients that it codes as zero, so it keeps what is known only when it is at least as fine; an AC
/// refinement reads its data against the coefficient as the encoder had it just before, so it must come next.
void addScan(CoefficientBits& bits, bool dc, const jpeg_decompress_struct& scan)
{
    const uint16_t given = bitsFrom(scan.Al);
    if (scan.Ah == 0) {
        bits.garbled |= !dc && (bits.known & ~given) != 0;
        bits.known = given;
    } else if (dc) {
        bits.known |= 1U << scan.Al;
    } else {
        bits.garbled |= bits.known != bitsFrom(scan.Ah);
        bits.known = given;
    }
}

void recordScan(const jpeg_decompress_struct& decoder, Progress& progress)
{
    for (int i = 0; i < decoder.comps_in_scan; ++i) {
        const int component = decoder.cur_comp_info[i]->component_index;
        progress.componentsScanned |= 1U << component;
        // A sequential scan gives every coefficient, whatever its header says.
        if (!decoder.progressive_mode)
            continue;
        auto& bits = progress.bits[component];
        for (int coefficient = decoder.Ss; coefficient <= decoder.Se; ++coefficient)
            addScan(bits[coefficient], coefficient == 0, decoder);
    }
}

/// Called before each step of input, with the scan that the step belongs to at hand.
void followScans(j_common_ptr common)
{
    const auto decoder = reinterpret_cast<j_decompress_ptr>(common);
    auto& progress = *reinterpret_cast<Progress*>(decoder->progress);
    if (decoder->input_scan_number == progress.scansSeen)
        return;
    if (decoder->input_scan_number > maxScans) {
        progress.tooManyScans = true;
        leave(common);
    }
    progress.scansSeen = decoder->input_scan_number;
    recordScan(*decoder, progress);
}

/// Warnings that touch no pixel: markers beside the picture that make no sense. libjpeg's sequential decoder reads
/// all 64 coefficients whatever a scan header says, so invalid scan parameters there cost nothing either.
bool isHarmless(int warning)
{
    return warning == JWRN_JFIF_MAJOR || warning == JWRN_ADOBE_XFORM || warning == JWRN_BOGUS_ICC ||
           warning == JWRN_NOT_SEQUENTIAL;
}

/// A file that ends without its end marker, one whose scans come in an order that the standard does not allow, and
/// one with stray bytes after a scan may still have given every bit of the picture. Stray bytes are also what a
/// refinement leaves when it reads its data against coefficients that the encoder never had.
bool isHarmlessWhenWhole(int warning)
{
    return warning == JWRN_JPEG_EOF || warning == JWRN_BOGUS_PROGRESSION || warning == JWRN_EXTRANEOUS_DATA;
}

/// Each component has had a scan and, in a progressive file, every bit of every coefficient has come, none of them
/// garbled.
bool isWhole(const jpeg_decompress_struct& decoder, const Progress& progress)
{
    if (progress.componentsScanned + 1 != 1U << decoder.num_components)
        return false;
    if (!decoder.progressive_mode)
        return true;
    const auto components = std::span(progress.bits).first(decoder.num_components);
    return std::ranges::all_of(components, [](const auto& coefficients) {
        return std::ranges::all_of(coefficients,
                                   [](CoefficientBits bits) { return !bits.garbled && bits.known == bitsFrom(0); });
    });
}

/// Shown unless a warning says that part of the picture is missing or damaged.
bool isComplete(const ErrorTrap& trap, bool whole)
{
    for (int warning = 0; warning < JMSG_LASTMSGCODE; ++warning) {
        if (trap.warnings[warning] && !isHarmless(warning) && !(whole && isHarmlessWhenWhole(warning)))
            return false;
    }
    return true;
}

/// Adobe's files store the inks inverted, others as they are; either way white is no ink.
void inksToRgba(std::vector<uint8_t>& pixels, bool inverted)
{
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const auto ink = [&](size_t channel) { return inverted ? pixels[i + channel] : 255 - pixels[i + channel]; };
        const int black = ink(3);
        for (size_t channel = 0; channel < 3; ++channel)
            pixels[i + channel] = static_cast<uint8_t>((ink(channel) * black + 127) / 255);
        pixels[i + 3] = 255;
    }
}

/// Everything that libjpeg may jump out of. No object with a destructor is made in this frame after `setjmp`,
/// and `pixels` lives in the caller's, so the jump skips nothing that owns memory.
bool decode(jpeg_decompress_struct& decoder, ErrorTrap& trap, Progress& progress, std::span<const uint8_t> data,
            Size& size, std::vector<uint8_t>& pixels)
{
    if (setjmp(trap.jump))
        return false;
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, data.data(), data.size());
    if (jpeg_read_header(&decoder, TRUE) != JPEG_HEADER_OK)
        return false;
    size = Size(static_cast<int>(decoder.image_width), static_cast<int>(decoder.image_height));
    if (size.isEmpty() || size.area() > maxDecodedPixels)
        return false;

    const bool inks = decoder.jpeg_color_space == JCS_CMYK || decoder.jpeg_color_space == JCS_YCCK;
    decoder.out_color_space = inks ? JCS_CMYK : JCS_EXT_RGBA;
    progress.manager.progress_monitor = followScans;
    decoder.progress = &progress.manager;
    jpeg_start_decompress(&decoder);

    pixels.resize(size.area() * 4);
    const size_t rowBytes = static_cast<size_t>(size.width()) * 4;
    while (decoder.output_scanline < decoder.output_height) {
        JSAMPROW row = pixels.data() + decoder.output_scanline * rowBytes;
        jpeg_read_scanlines(&decoder, &row, 1);
    }
    jpeg_finish_decompress(&decoder);
    const bool whole = isWhole(decoder, progress);
    if (!isComplete(trap, whole))
        return false;
    if (inks)
        inksToRgba(pixels, decoder.saw_Adobe_marker);
    return true;
}

} // namespace

ImagePtr readJpegImage(std::span<const uint8_t> data)
{
    if (!stdext::as_text(data).starts_with("\xFF\xD8\xFF"))
        return nullptr;

    ErrorTrap trap;
    jpeg_decompress_struct decoder{};
    decoder.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = leave;
    trap.manager.emit_message = noteWarning;
    trap.manager.output_message = ignoreMessage;

    Progress progress;
    Size size;
    std::vector<uint8_t> pixels;
    const bool decoded = decode(decoder, trap, progress, data, size, pixels);
    jpeg_destroy_decompress(&decoder);
    if (progress.tooManyScans)
        g_logger.warning("JPEG refused: more than {} scans.", maxScans);
    return decoded ? std::make_shared<Image>(size, std::move(pixels)) : nullptr;
}
