#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

/// How a decoding ended. The decoders neither log nor raise, and any thread may call them.
struct LzmaResult {
    enum class Status { Done, InitFailed, Damaged, TooLarge };

    Status status = Status::Done;
    int code = 0;    ///< liblzma's last return code.
    size_t size = 0; ///< The bytes produced.

    bool ok() const { return status == Status::Done; }
    bool exceededMemoryLimit() const;
};

/// Decodes an ".xz" or ".lzma" stream, whichever it is, in place of what the output held.
LzmaResult decodeLzma(std::string_view input, std::string& output, size_t maxOutputSize);

/// Decodes an ".lzma" stream, with the decoder held to a memory limit, in place of what the output held.
LzmaResult decodeLzmaAlone(std::string_view input, std::string& output, size_t maxOutputSize, uint64_t memoryLimit);

/// Decodes an LZMA1 stream that has no header and must end with the end marker, straight into the output.
/// `properties` is (pb * 5 + lp) * 9 + lc. A dictionary size from a file is safe: no more is allocated than the
/// output can use.
LzmaResult decodeRawLzma(std::span<const uint8_t> input, std::span<uint8_t> output, uint8_t properties,
                         uint32_t dictionarySize);
