/*
 * Decodes LZMA data with liblzma, either into a string that grows block by block or into a fixed
 * buffer of the caller's. The entry points wrap the input in a Stream, set up a decoder on it and
 * drain it through decodeInto(). The input is handed over whole, hence LZMA_FINISH from the first
 * call on. Only LZMA_STREAM_END counts as done, so input that stops early is reported as damaged.
 */
#include "framework/resources/lzma_decoder.h"

#include "framework/util/bytes.h"

#include <lzma.h>

#include <algorithm>
#include <array>

namespace {

using Status = LzmaResult::Status;

// Owns what the decoder allocates: lzma_end() runs on every way out, and a copy would free the
// same memory twice.
struct Stream : lzma_stream {
    explicit Stream(std::span<const uint8_t> input) : lzma_stream(LZMA_STREAM_INIT)
    {
        next_in = input.data();
        avail_in = input.size();
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream() { lzma_end(this); }

    lzma_ret decodeInto(std::span<uint8_t> output)
    {
        next_out = output.data();
        avail_out = output.size();
        return lzma_code(this, LZMA_FINISH);
    }
};

LzmaResult decodeAll(Stream& stream, lzma_ret initResult, std::string& output, size_t maxOutputSize)
{
    output.clear();
    if (initResult != LZMA_OK)
        return {Status::InitFailed, initResult};

    std::array<uint8_t, 8192> block{};
    lzma_ret code = LZMA_OK;
    // A full block returns LZMA_OK and goes round again. Truncated input ends the loop too, since
    // liblzma returns LZMA_BUF_ERROR once it can make no progress.
    while (code == LZMA_OK) {
        code = stream.decodeInto(block);
        const size_t produced = block.size() - stream.avail_out;
        // The output never exceeds the limit, so this subtraction cannot wrap. With a limit of
        // 10000, a first block of 8192 bytes is kept, and a second one of more than 1808 is
        // dropped whole.
        if (produced > maxOutputSize - output.size())
            return {Status::TooLarge, code, output.size()};
        output += stdext::as_text(std::span(block).first(produced));
    }
    return {code == LZMA_STREAM_END ? Status::Done : Status::Damaged, code, output.size()};
}

} // namespace

bool LzmaResult::exceededMemoryLimit() const
{
    return code == LZMA_MEMLIMIT_ERROR;
}

LzmaResult decodeLzma(std::string_view input, std::string& output, size_t maxOutputSize)
{
    // Room for the largest dictionary that an encoder makes, 1.5 GiB; a header may claim up to four.
    constexpr uint64_t memoryLimit = uint64_t{1600} << 20;
    Stream stream(stdext::as_bytes(input));
    return decodeAll(stream, lzma_auto_decoder(&stream, memoryLimit, 0), output, maxOutputSize);
}

LzmaResult decodeLzmaAlone(std::string_view input, std::string& output, size_t maxOutputSize, uint64_t memoryLimit)
{
    Stream stream(stdext::as_bytes(input));
    return decodeAll(stream, lzma_alone_decoder(&stream, memoryLimit), output, maxOutputSize);
}

LzmaResult decodeRawLzma(std::span<const uint8_t> input, std::span<uint8_t> output, uint8_t properties,
                         uint32_t dictionarySize)
{
    lzma_options_lzma options{};
    // A byte of 93 gives lc = 3, lp = 10 % 5 = 0 and pb = 2.
    options.lc = properties % 9;
    options.lp = properties / 9 % 5;
    options.pb = properties / 45;
    // No match can reach further back than the output is long.
    options.dict_size = static_cast<uint32_t>(std::min<size_t>(dictionarySize, output.size()));
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    Stream stream(input);
    if (const lzma_ret code = lzma_raw_decoder(&stream, filters); code != LZMA_OK)
        return {Status::InitFailed, code};

    lzma_ret code = stream.decodeInto(output);
    const size_t size = output.size() - stream.avail_out;
    if (code == LZMA_OK && size == output.size()) {
        // A full output may stop the decoder just short of the end marker.
        std::array<uint8_t, 1> excess{};
        code = stream.decodeInto(excess);
        // A filled extra byte means that the data goes on beyond the output. It is not counted in
        // the size.
        if (stream.avail_out == 0)
            return {Status::TooLarge, code, size};
    }
    return {code == LZMA_STREAM_END ? Status::Done : Status::Damaged, code, size};
}
