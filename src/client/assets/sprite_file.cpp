/*
 * Parses the tables of two legacy sprite formats and decodes single sprites on demand. Opening a
 * file reads its header in order and notes in m_dataOffset where the stream stands; readSprite
 * then seeks on the stream it is given, fetches the bytes into a buffer of the calling thread and
 * decodes them into a new image. Lengths from the file are checked against what remains of it
 * before memory is set aside for them.
 */
#include "client/assets/sprite_file.h"

#include "client/assets/game_config.h"
#include "client/assets/game_version.h"
#include "framework/graphics/image/image.h"
#include "framework/resources/file_stream.h"
#include "framework/util/bytes.h"
#include "framework/util/exception.h"
#include "framework/util/flat_map.h"

#include <algorithm>
#include <stdexcept>

namespace {

void requireBytes(const FileStream& stream, uint64_t count)
{
    if (count > stream.remaining())
        stream.throwError("read failed");
}

/// The bytes last until the calling thread's next call.
std::span<const uint8_t> readBlock(FileStream& stream, size_t count)
{
    // Each thread has its own buffer, so parallel reads do not overwrite each other, and its
    // capacity is reused from sprite to sprite.
    thread_local std::vector<uint8_t> buffer;
    requireBytes(stream, count);
    buffer.resize(count);
    if (count > 0)
        stream.readExactly(buffer.data(), count);
    return buffer;
}

/// Copies RGB or RGBA pixels to RGBA; true when one of them is not fully opaque.
bool copyPixels(const uint8_t* source, size_t channels, size_t count, uint8_t* target)
{
    // The bitwise AND stays 255 only while each alpha is 255, so one comparison at the end settles
    // it.
    uint8_t commonAlpha = 255;
    for (; count > 0; --count, source += channels, target += 4) {
        std::memcpy(target, source, 3);
        target[3] = channels == 4 ? source[3] : 255;
        commonAlpha &= target[3];
    }
    return commonAlpha != 255;
}

/// A run is a count of transparent pixels, a count of coloured pixels and the latter's channels.
ImagePtr decodeRuns(std::span<const uint8_t> data, int edge, size_t channels)
{
    constexpr size_t runHeaderSize = 4;
    constexpr size_t maxRunLength = 4096;

    auto image = std::make_shared<Image>(Size(edge, edge));
    const size_t area = static_cast<size_t>(edge) * edge;
    size_t written = 0;
    size_t transparent = 0;
    bool translucent = false;
    // Ends when the image is full or no whole run header is left. Damaged data thus yields a
    // partial image instead of an exception.
    while (written < area && data.size() >= runHeaderSize) {
        const size_t skipped = stdext::read_le<uint16_t>(data.data());
        const size_t coloured = std::min<size_t>(stdext::read_le<uint16_t>(data.data() + 2), maxRunLength);
        data = data.subspan(runHeaderSize);

        transparent += skipped;
        // Checked before `written` moves, since the copy below uses it as an offset into the
        // pixels.
        if (written + skipped > area)
            break;
        written += skipped;
        // A run whose colour bytes are cut short is dropped whole, which keeps copyPixels inside
        // the data.
        if (coloured * channels > data.size())
            break;

        // The last run may be longer than the room left: with 1000 of 1024 pixels written, a run
        // of 50 copies 24.
        const size_t count = std::min(coloured, area - written);
        translucent |= copyPixels(data.data(), channels, count, image->getPixels().data() + written * 4);
        written += count;
        data = data.subspan(coloured * channels);
    }
    // Pixels that no run reached count as transparent too. With 1020 of 1024 pixels written, all
    // opaque and none skipped, the 4 left over are tolerated; a fifth would mark the image
    // transparent, as does a single translucent pixel.
    image->setTransparent(translucent || transparent + (area - written) > toleratedTransparentPixels);
    return image;
}

/// A table of addresses, and at each address a run-length encoded sprite.
class SprFile final : public SpriteFile {
public:
    explicit SprFile(FileStream& stream)
    {
        m_signature = stream.getU32();
        // The width of the count depends on the enabled features, so they must be set before the
        // file is opened; a wrong width would also shift the address table.
        m_spriteCount = hasFeature(Feature::WideSpriteIds) ? stream.getU32() : stream.getU16();
        m_dataOffset = stream.tell();
    }

    ImagePtr readSprite(uint32_t id, FileStream& stream) const override
    {
        constexpr uint64_t unusedRecordBytes = 3;
        if (id == 0 || id > m_spriteCount)
            return nullptr;

        // Ids start at 1 and addresses take four bytes, so the address of id 5 lies 16 bytes into
        // the table.
        stream.seek(m_dataOffset + uint64_t{id - 1} * sizeof(uint32_t));
        const uint32_t address = stream.getU32();
        if (address == 0)
            return nullptr;

        // The address counts from the start of the file, not from m_dataOffset.
        stream.seek(address + unusedRecordBytes);
        const uint16_t size = stream.getU16();
        return decodeRuns(readBlock(stream, size), g_gameConfig.getSpriteSize(),
                          hasFeature(Feature::SpriteAlpha) ? 4 : 3);
    }
};

/// The number that an entry's name starts with, as in "17.png".
uint32_t idOfEntry(const std::string& name)
{
    // Turns the standard exceptions into the program's own type; either one aborts the opening of
    // the whole file.
    try {
        return static_cast<uint32_t>(std::stoi(name));
    } catch (const std::invalid_argument&) {
        throw stdext::exception("invalid stoi argument");
    } catch (const std::out_of_range&) {
        throw stdext::exception("stoi argument out of range");
    }
}

/// A table of named entries, each an ordinary image file.
class CwmFile final : public SpriteFile {
public:
    explicit CwmFile(FileStream& stream)
    {
        constexpr uint64_t shortestEntry = 10;
        m_spriteCount = stream.getU16();
        const uint32_t entryCount = stream.getU32();
        // Must precede the reserve: a count of 1000 with fewer than 10000 bytes left throws here
        // instead of allocating.
        requireBytes(stream, entryCount * shortestEntry);

        m_entries.reserve(entryCount);
        for (uint32_t index = 0; index < entryCount; ++index) {
            // Braced initialisers are evaluated from left to right, so the offset is read before
            // the size, as they are stored.
            const Entry entry{.offset = stream.getU32(), .size = stream.getU32()};
            m_entries[idOfEntry(stream.getString())] = entry;
        }
        // Entry offsets count from the end of the table, so this is taken after the last entry is
        // read.
        m_dataOffset = stream.tell();
    }

    ImagePtr readSprite(uint32_t id, FileStream& stream) const override
    {
        const auto entry = m_entries.find(id);
        if (entry == m_entries.end())
            return nullptr;
        stream.seek(m_dataOffset + entry->second.offset);
        return Image::loadFromMemory(stdext::as_text(readBlock(stream, entry->second.size)));
    }

private:
    struct Entry {
        uint32_t offset = 0;
        uint32_t size = 0;
    };

    stdext::flat_map<uint32_t, Entry> m_entries;
};

} // namespace

std::shared_ptr<const SpriteFile> SpriteFile::openSpr(FileStream& stream)
{
    return std::make_shared<SprFile>(stream);
}

std::shared_ptr<const SpriteFile> SpriteFile::openCwm(FileStream& stream)
{
    constexpr uint8_t knownVersion = 1;
    // The version byte has to be consumed first, because the constructor goes on reading from
    // there.
    return stream.getU8() == knownVersion ? std::make_shared<CwmFile>(stream) : nullptr;
}
