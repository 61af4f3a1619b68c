#include "framework/graphics/image/image_codecs.h"
#include "framework/util/bytes.h"

// jpeglib.h uses FILE and size_t without declaring them.
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <bitset>
#include <csetjmp>

namespace {

/// A progressive file of thousands of tiny scans would keep the decoder busy for minutes.
constexpr int maxScans = 500;

/// libjpeg reports an error by calling `error_exit`, which must not return; it leaves through `jump`.
struct ErrorTrap {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    std::bitset<JMSG_LASTMSGCODE> warnings;
};

/// What libjpeg learns while it decodes, which tells whether the picture came whole.
struct Progress {
    jpeg_progress_mgr manager{};
    uint32_t componentsScanned = 0;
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

/// Called before each step of input, with the scan that the step belongs to at hand.
void followScans(j_common_ptr common)
{
    const auto decoder = reinterpret_cast<j_decompress_ptr>(common);
    if (decoder->input_scan_number > maxScans)
        leave(common);
    auto& progress = *reinterpret_cast<Progress*>(decoder->progress);
    for (int i = 0; i < decoder->comps_in_scan; ++i)
        progress.componentsScanned |= 1U << decoder->cur_comp_info[i]->component_index;
}

/// Warnings that leave the picture as its maker meant it.
bool isHarmless(int warning)
{
    return warning == JWRN_EXTRANEOUS_DATA || warning == JWRN_JFIF_MAJOR || warning == JWRN_ADOBE_XFORM ||
           warning == JWRN_BOGUS_ICC;
}

/// Each component has had a scan and, in a progressive file, every bit of every coefficient has come.
bool isWhole(const jpeg_decompress_struct& decoder, const Progress& progress)
{
    if (progress.componentsScanned + 1 != 1U << decoder.num_components)
        return false;
    if (!decoder.progressive_mode)
        return true;
    for (int component = 0; component < decoder.num_components; ++component) {
        for (int coefficient = 0; coefficient < DCTSIZE2; ++coefficient) {
            if (decoder.coef_bits[component][coefficient] != 0)
                return false;
        }
    }
    return true;
}

/// A file without its end marker is shown when nothing of the picture is missing, as libjpeg shows it.
bool isComplete(const ErrorTrap& trap, bool whole)
{
    for (int warning = 0; warning < JMSG_LASTMSGCODE; ++warning) {
        if (trap.warnings[warning] && !isHarmless(warning) && warning != JWRN_JPEG_EOF)
            return false;
    }
    return !trap.warnings[JWRN_JPEG_EOF] || whole;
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
bool decode(jpeg_decompress_struct& decoder, ErrorTrap& trap, std::span<const uint8_t> data, Size& size,
            std::vector<uint8_t>& pixels)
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
    Progress progress;
    progress.manager.progress_monitor = followScans;
    decoder.progress = &progress.manager;
    jpeg_start_decompress(&decoder);

    pixels.resize(size.area() * 4);
    const size_t rowBytes = static_cast<size_t>(size.width()) * 4;
    while (decoder.output_scanline < decoder.output_height) {
        JSAMPROW row = pixels.data() + decoder.output_scanline * rowBytes;
        jpeg_read_scanlines(&decoder, &row, 1);
    }
    // The progression state goes with the end of decoding, which may still meet the end of the file.
    const bool whole = isWhole(decoder, progress);
    jpeg_finish_decompress(&decoder);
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

    Size size;
    std::vector<uint8_t> pixels;
    const bool decoded = decode(decoder, trap, data, size, pixels);
    jpeg_destroy_decompress(&decoder);
    return decoded ? std::make_shared<Image>(size, std::move(pixels)) : nullptr;
}
