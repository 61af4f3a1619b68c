/*
 * Moves a file's bytes either straight through its PhysicsFS handle or, once cache() has run,
 * through m_buffer and m_position in memory. m_caching picks the way in the transfer and position
 * methods. Caching a reading stream gives up the handle, while a writing stream keeps it, because
 * flush() needs it to store the buffer. The typed getters and adders of the header end in
 * readExactly() and write(), and failures leave through throwError(), which puts the file's name
 * in front.
 */
#include "framework/resources/file_stream.h"

#include "framework/resources/vfs.h"
#include "framework/util/bytes.h"
#include "framework/util/exception.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view readFailed = "read failed";
constexpr std::string_view writeFailed = "write failed";
constexpr std::string_view seekFailed = "seek failed";

// PhysicsFS answers -1 for a position or length that it cannot tell; cast directly, that would
// become a huge size.
size_t orZero(PHYSFS_sint64 count)
{
    return count > 0 ? static_cast<size_t>(count) : 0;
}

} // namespace

FileStream::FileStream(std::string name, PHYSFS_File* handle, bool writeable)
    : m_name(std::move(name)), m_handle(handle), m_writeable(writeable)
{
}

FileStream::~FileStream()
{
    if (isOpen())
        PHYSFS_close(m_handle);
}

bool FileStream::isOpen() const
{
    // Shutting the file system down closes every handle.
    return m_handle && PHYSFS_isInit() != 0;
}

PHYSFS_File* FileStream::requireHandle(std::string_view failure) const
{
    if (!isOpen())
        throwError(failure);
    return m_handle;
}

void FileStream::closeHandle()
{
    // A failed close throws before the handle is cleared, so the stream still holds it and the
    // destructor tries again.
    if (isOpen() && PHYSFS_close(m_handle) == 0)
        throwError("close failed", true);
    m_handle = nullptr;
}

void FileStream::cache()
{
    if (!m_writeable && isOpen()) {
        // Taken first, since the seek to 0 below moves the handle's own position.
        const size_t position = tell();
        std::optional<std::string> bytes = PHYSFS_seek(m_handle, 0) != 0 ? vfs::readAll(m_handle) : std::nullopt;
        if (!bytes)
            throwError("unable to read file data", true);
        m_buffer = std::move(*bytes);
        // Keeps m_position within the buffer, which the subtraction in readExactly() relies on.
        m_position = std::min(position, m_buffer.size());
        closeHandle();
    }
    // Set last, so that a load that throws leaves the stream uncached.
    m_caching = true;
}

void FileStream::close()
{
    closeHandle();
    // The swap frees the memory, which clear() would keep.
    std::string().swap(m_buffer);
    m_position = 0;
}

void FileStream::flush()
{
    if (!m_writeable)
        throwError("filestream is not writeable");
    if (!isOpen())
        return;
    if (m_caching) {
        // The whole buffer goes out from position 0, so a second flush overwrites the first one's
        // bytes instead of appending to them.
        if (PHYSFS_seek(m_handle, 0) == 0)
            throwError("flush seek failed", true);
        if (!vfs::writeAll(m_handle, m_buffer))
            throwError("flush write failed", true);
    }
    if (PHYSFS_flush(m_handle) == 0)
        throwError("flush failed", true);
}

size_t FileStream::read(void* destination, size_t itemSize, size_t itemCount)
{
    if (itemSize == 0 || itemCount == 0)
        return 0;
    if (m_caching) {
        // With 10 bytes left and items of 4, two items are copied and 2 bytes stay unread. The
        // zero check above also guards this division.
        const size_t items = std::min(itemCount, remaining() / itemSize);
        readExactly(destination, items * itemSize);
        return items;
    }
    const PHYSFS_sint64 count = PHYSFS_readBytes(requireHandle(readFailed), destination, itemSize * itemCount);
    if (count < 0)
        throwError(readFailed, true);
    return static_cast<size_t>(count);
}

void FileStream::readExactly(void* destination, size_t length)
{
    if (length == 0)
        return;
    if (m_caching) {
        // Written as a subtraction because m_position + length could overflow.
        if (length > m_buffer.size() - m_position)
            throwError(readFailed);
        std::memcpy(destination, m_buffer.data() + m_position, length);
        m_position += length;
    } else if (read(destination, length) != length) {
        // Reaching the end early is no PhysicsFS error by itself, so the code is set here for
        // throwError() to report.
        PHYSFS_setErrorCode(PHYSFS_ERR_PAST_EOF);
        throwError(readFailed, true);
    }
}

void FileStream::write(const void* source, size_t length)
{
    const std::string_view bytes(static_cast<const char*>(source), length);
    if (m_caching) {
        // Overwrites up to the end and then grows: "xy" written at position 3 of "abcd" gives
        // "abcxy".
        m_buffer.replace(m_position, length, bytes);
        m_position += length;
    } else if (!vfs::writeAll(requireHandle(writeFailed), bytes)) {
        throwError(writeFailed, true);
    }
}

void FileStream::seek(size_t position)
{
    if (m_caching) {
        if (position > m_buffer.size())
            throwError(seekFailed);
        m_position = position;
    } else if (PHYSFS_seek(requireHandle(seekFailed), position) == 0) {
        throwError(seekFailed, true);
    }
}

void FileStream::skip(size_t length)
{
    // Because of this check the sum below can neither overflow nor pass the end, in an uncached
    // stream as well.
    if (length > remaining())
        throwError(seekFailed);
    seek(tell() + length);
}

size_t FileStream::tell() const
{
    return m_caching || !isOpen() ? m_position : orZero(PHYSFS_tell(m_handle));
}

size_t FileStream::size() const
{
    return m_caching || !isOpen() ? m_buffer.size() : orZero(PHYSFS_fileLength(m_handle));
}

size_t FileStream::remaining() const
{
    const size_t end = size();
    // A position beyond the reported size gives 0 here instead of wrapping round.
    return end - std::min(tell(), end);
}

std::span<const uint8_t> FileStream::data() const
{
    return stdext::as_bytes(m_buffer);
}

std::string FileStream::getString()
{
    const uint16_t length = getU16();
    const bool tooBig = length > maxStringLength;
    // Lengths up to 8191 pass. On failure a cached stream steps back over the two length bytes, so
    // a caller that catches the exception finds the position where it was.
    if (tooBig || (m_caching && length > remaining())) {
        if (m_caching)
            m_position -= sizeof length;
        throwError(tooBig ? "[FileStream::getString] - Read failed because string is too big"
                          : "[FileStream::getString] - Read failed");
    }
    std::string text(length, '\0');
    readExactly(text.data(), text.size());
    return text;
}

void FileStream::throwError(std::string_view message, bool withFileSystemError) const
{
    throw stdext::exception("in file '{}': {}{}", m_name, message, withFileSystemError ? ": " + vfs::lastError() : "");
}
