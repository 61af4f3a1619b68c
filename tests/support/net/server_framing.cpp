/*
 * Builds and opens frames as the peer of a client under test. A body first gets a prefix with its
 * length or padding, is then enciphered, then checksummed, and last gets the frame's size;
 * receiving undoes these steps in reverse. The flags and the key choose the layout, so they have
 * to match what the client's connection uses.
 */
#include "support/net/server_framing.h"

#include "support/net/loopback.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

namespace {

constexpr uint32_t delta = 0x9E3779B9;

uint32_t adlerOf(const std::string& bytes)
{
    return static_cast<uint32_t>(adler32_z(1, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

template<typename Cipher>
void transformBlocks(std::string& blocks, Cipher cipher)
{
    // Only whole blocks change: of 12 bytes the last 4 stay as they are, which is why frame() pads
    // before it enciphers.
    for (size_t offset = 0; offset + 8 <= blocks.size(); offset += 8) {
        std::array<uint32_t, 2> words{};
        std::memcpy(words.data(), &blocks[offset], 8);
        cipher(words[0], words[1]);
        std::memcpy(&blocks[offset], words.data(), 8);
    }
}

} // namespace

void encipherBlocks(std::string& blocks, const std::array<uint32_t, 4>& key)
{
    transformBlocks(blocks, [&](uint32_t& y, uint32_t& z) {
        for (uint32_t sum = 0; sum != 32 * delta;) {
            y += (((z << 4) ^ (z >> 5)) + z) ^ (sum + key[sum & 3]);
            sum += delta;
            z += (((y << 4) ^ (y >> 5)) + y) ^ (sum + key[(sum >> 11) & 3]);
        }
    });
}

void decipherBlocks(std::string& blocks, const std::array<uint32_t, 4>& key)
{
    transformBlocks(blocks, [&](uint32_t& y, uint32_t& z) {
        // Starts from the sum that enciphering ends on, wrapped to 32 bits alike, and undoes the
        // half rounds in reverse, each with the sum it was made with.
        for (uint32_t sum = 32 * delta; sum != 0;) {
            z -= (((y << 4) ^ (y >> 5)) + y) ^ (sum + key[(sum >> 11) & 3]);
            sum -= delta;
            y -= (((z << 4) ^ (z >> 5)) + z) ^ (sum + key[sum & 3]);
        }
    });
}

std::string deflateWhole(const std::string& bytes)
{
    // Starts as the room for the worst case; compress() then sets it to the bytes it wrote.
    uLongf size = compressBound(bytes.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
             bytes.size());
    // Less zlib's header and checksum.
    return packed.substr(2, size - 6);
}

std::string ServerFraming::frame(const std::string& body, bool compressed) const
{
    std::string content = body;
    // This prefix counts the padding: a body of 5 bytes gets 2, since 1 + 5 + 2 fills one block,
    // and a body of 8 gets 7, which fills two.
    if (blockFrames)
        content = littleEndian(7 - body.size() % 8, 1) + body;
    else if (key)
        content = littleEndian(body.size(), 2) + body;
    if (blockFrames || key)
        content.resize((content.size() + 7) / 8 * 8);
    if (key)
        encipherBlocks(content, *key);

    std::string check;
    // Taken after enciphering, so the checksum covers the bytes as they are sent.
    if (sequenced)
        check = littleEndian(compressed ? 0x80000007 : 7, 4);
    else if (checksum)
        check = littleEndian(adlerOf(content), 4);
    // Block frames count blocks of 8 and leave the check out. Others count bytes and include it:
    // an enciphered body of 5 with a checksum gives 4 + 8 = 12.
    return littleEndian(blockFrames ? content.size() / 8 : check.size() + content.size(), 2) + check + content;
}

std::string ServerFraming::receiveBody(LoopbackPeer& peer) const
{
    const size_t size = readLittleEndian(peer.receive(2));
    const std::string check = peer.receive(sequenced || checksum ? 4 : 0);
    std::string content = peer.receive(blockFrames ? size * 8 : size - check.size());
    if (checksum && !sequenced) {
        EXPECT_EQ(readLittleEndian(check), adlerOf(content));
    }
    if (key)
        decipherBlocks(content, *key);

    if (content.empty())
        return content;
    // Drops the prefix and the padding: 8 bytes with a prefix of 2 leave 8 - 1 - 2 = 5.
    if (blockFrames)
        return content.substr(1, content.size() - 1 - readLittleEndian(content.substr(0, 1)));
    return key ? content.substr(2, readLittleEndian(content.substr(0, 2))) : content;
}
