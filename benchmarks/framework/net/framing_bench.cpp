/*
 * Measures how much FrameCodec adds to the decryption, checksum and inflation it has to run, and
 * whether framing allocates. Frames come in two kinds, plain with a checksum and compressed with
 * sequence numbers, and Client sets its codec up to match. The bare versions run the same
 * primitives on the same sizes directly.
 */
#include "framework/net/frame_codec.h"
#include "framework/net/input_message.h"
#include "framework/net/output_message.h"
#include "support/comparison.h"
#include "support/net/server_framing.h"

#include <zlib.h>

namespace {

constexpr xtea::Key key = {1, 2, 3, 4};
// Two bytes of length and the four that follow them ahead of the encrypted blocks.
constexpr size_t frameHeaderSize = 6;

/// 1 KiB that deflates to about half, as map data does.
std::string makeBody()
{
    std::string body;
    // The top four bits of the seed give bytes from 0 to 15, so each holds at most four bits of
    // information, half its size. The seed starts at 1 and wraps at 32 bits, so repeated calls
    // return the same body.
    for (uint32_t seed = 1; body.size() < 1024; seed = seed * 1664525 + 1013904223)
        body += static_cast<char>(seed >> 28);
    return body;
}

std::string makeFrame(bool compressed)
{
    const ServerFraming framing{.checksum = true, .sequenced = compressed, .key = key};
    return framing.frame(compressed ? deflateWhole(makeBody()) : makeBody(), compressed);
}

struct Client {
    explicit Client(bool sequenced)
    {
        codec.enableChecksum();
        codec.enableXtea();
        codec.setXteaKey(key);
        if (sequenced)
            codec.enableSequenceNumbers();
    }

    void unframe(std::string_view frame)
    {
        codec.unframe(stdext::read_le<uint16_t>(frame.data()), stdext::as_bytes(frame.substr(2)), message);
    }

    FrameCodec codec;
    InputMessage message;
};

bench::Comparison::Side unframing(bool compressed)
{
    return [compressed](benchmark::State& state) {
        const std::string frame = makeFrame(compressed);
        Client client(compressed);
        for (auto _ : state)
            client.unframe(frame);
    };
}

void bareXteaAndAdler(benchmark::State& state)
{
    std::string blocks = makeFrame(false).substr(frameHeaderSize);
    for (auto _ : state) {
        benchmark::DoNotOptimize(adler32_z(1, stdext::as_bytes(blocks).data(), blocks.size()));
        decipherBlocks(blocks, key);
    }
}

void bareXteaAndInflate(benchmark::State& state)
{
    std::string blocks = makeFrame(true).substr(frameHeaderSize);
    // Inflate needs valid input in every round, so it reads this unencrypted copy and not what
    // decipherBlocks leaves in blocks.
    std::string packed = deflateWhole(makeBody());
    std::vector<Bytef> output(net::messageBufferSize);
    z_stream stream{};
    // Negative window bits select raw deflate data, without a zlib header or trailer.
    inflateInit2(&stream, -MAX_WBITS);
    for (auto _ : state) {
        decipherBlocks(blocks, key);
        stream.next_in = reinterpret_cast<Bytef*>(packed.data());
        stream.avail_in = static_cast<uInt>(packed.size());
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(output.size());
        inflate(&stream, Z_FINISH);
        // Readies the stream for the next round but keeps its memory, so the loop does not set it
        // up anew.
        inflateReset(&stream);
    }
    inflateEnd(&stream);
}

double countFramingAllocations()
{
    const std::string body = makeBody();
    const std::string frame = makeFrame(true);
    Client client(true);
    OutputMessage message;
    // The frame, the codec and both messages exist before the count starts, so it covers just the
    // 1,000 rounds, and a single allocation in them exceeds the bound of 0.
    const bench::HeapUse use = bench::measureHeap([&] {
        for (int i = 0; i < 1000; ++i) {
            message.setBuffer(body);
            client.codec.frame(message);
            client.unframe(frame);
        }
    });
    return static_cast<double>(use.allocations);
}

void makeOutputMessage(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(OutputMessage::create());
}

void makeZeroedBuffer(benchmark::State& state)
{
    // make_shared value-initializes the array, so each round clears all messageBufferSize bytes.
    for (auto _ : state)
        benchmark::DoNotOptimize(std::make_shared<std::array<uint8_t, net::messageBufferSize>>());
}

const bench::Comparison checksummed("Unframing 1 KiB against bare XTEA and Adler-32", 1.3, unframing(false),
                                    bareXteaAndAdler);
const bench::Comparison compressed("Unframing 1 KiB, compressed, against bare XTEA and inflate", 1.3, unframing(true),
                                   bareXteaAndInflate);
const bench::Limit allocations("Allocations of framing and unframing 1,000 messages", 0, countFramingAllocations);
const bench::Comparison creation("A new output message against a zeroed buffer", 0.5, makeOutputMessage,
                                 makeZeroedBuffer);

} // namespace
