#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct PHYSFS_File;

class FileStream;
using FileStreamPtr = std::shared_ptr<FileStream>;

/// A binary file of the virtual file system, made by g_resources.openFile or createFile. Integers are
/// little-endian. Every failure raises stdext::exception with the file's name. Used by one thread at a time.
class FileStream {
public:
    static constexpr size_t maxStringLength = 8191;

    /// Takes over the handle.
    FileStream(std::string name, PHYSFS_File* handle, bool writeable);
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;
    /// Does not flush.
    ~FileStream();

    /// A stream for reading loads the whole file, keeps its position and lets go of the file. A stream for writing
    /// collects what is written until flush().
    void cache();
    /// Does not flush.
    void close();
    /// Writes what a cached stream has collected to the start of the file.
    void flush();

    /// Reads what is there without failing at the end. A cached stream copies whole items and returns their
    /// number; an uncached one returns the number of bytes.
    size_t read(void* destination, size_t itemSize, size_t itemCount = 1);
    /// Reads exactly this many bytes or fails.
    void readExactly(void* destination, size_t length);
    void write(const void* source, size_t length);

    /// A cached stream refuses a position beyond its end.
    void seek(size_t position);
    void skip(size_t length);
    size_t tell() const;
    size_t size() const;
    /// The bytes between the position and the end; check a count from the file against it before allocating.
    size_t remaining() const;
    /// The whole file of a cached stream.
    std::span<const uint8_t> data() const;
    const std::string& name() const { return m_name; }

    uint8_t getU8() { return get<uint8_t>(); }
    uint16_t getU16() { return get<uint16_t>(); }
    uint32_t getU32() { return get<uint32_t>(); }
    /// A 16-bit length and that many bytes.
    std::string getString();

    void addU8(uint8_t value) { write(&value, sizeof value); }
    void addU16(uint16_t value) { write(&value, sizeof value); }
    void addU32(uint32_t value) { write(&value, sizeof value); }

    [[noreturn]] void throwError(std::string_view message, bool withFileSystemError = false) const;

private:
    template<class T>
    T get()
    {
        T value{};
        readExactly(&value, sizeof value);
        return value;
    }

    bool isOpen() const;
    PHYSFS_File* requireHandle(std::string_view failure) const;
    void closeHandle();

    std::string m_buffer;
    std::string m_name;
    PHYSFS_File* m_handle;
    size_t m_position = 0; ///< Never beyond the end of m_buffer.
    bool m_writeable;
    bool m_caching = false;
};
