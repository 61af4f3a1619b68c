/*
 * Builds archives in memory for tests, as byte strings. For a zip, libarchive hands its output to
 * a callback that appends to the string, entry by entry. The two LZMA formats share one encoding
 * loop and differ just in the function that starts the encoder. Failures to start or finish an
 * encoder, or to write an entry's header, are thrown as runtime errors.
 */
#include "support/resources/archives.h"

#include "framework/util/bytes.h"
#include "framework/util/handle.h"
#include "framework/util/scope_exit.h"

#include <archive.h>
#include <archive_entry.h>
#include <lzma.h>

#include <array>
#include <clocale>
#include <stdexcept>

namespace {

void addEntry(archive* writer, const ZipEntry& source)
{
    const stdext::unique_handle<archive_entry, archive_entry_free> entry(archive_entry_new());
    // A link carries no data of its own; its bytes go into the header as the target, and its size
    // is 0.
    const std::string_view bytes = source.isLink ? std::string_view() : source.bytes;
    archive_entry_set_pathname(entry.get(), source.name.c_str());
    archive_entry_set_mode(entry.get(), (source.name.ends_with('/') ? AE_IFDIR : AE_IFREG) | 0755);
    archive_entry_set_size(entry.get(), std::ssize(bytes));
    if (source.isLink) {
        // Has to follow the mode, which also sets the file type and would turn the link back into
        // a regular file.
        archive_entry_set_filetype(entry.get(), AE_IFLNK);
        archive_entry_set_symlink(entry.get(), source.bytes.c_str());
    }
    if (archive_write_header(writer, entry.get()) != ARCHIVE_OK)
        throw std::runtime_error(archive_error_string(writer));
    if (!bytes.empty())
        archive_write_data(writer, bytes.data(), bytes.size());
}

template<class Start>
std::string compress(std::string_view bytes, const Start& start)
{
    lzma_stream stream = LZMA_STREAM_INIT;
    // Releases the encoder's memory on the throwing path too.
    const stdext::scope_exit end([&] { lzma_end(&stream); });
    lzma_ret code = start(&stream);
    stream.next_in = stdext::as_bytes(bytes).data();
    stream.avail_in = bytes.size();

    std::string output;
    // An encoder that fails to start skips the loop and ends in the throw below. Otherwise each
    // pass adds up to 8192 bytes: 20000 bytes of output come as 8192, 8192 and 3616, the last with
    // LZMA_STREAM_END.
    while (code == LZMA_OK) {
        std::array<uint8_t, 8192> block{};
        stream.next_out = block.data();
        stream.avail_out = block.size();
        code = lzma_code(&stream, LZMA_FINISH);
        output += stdext::as_text(std::span(block).first(block.size() - stream.avail_out));
    }
    if (code != LZMA_STREAM_END)
        throw std::runtime_error("cannot compress");
    return output;
}

} // namespace

std::string makeZip(const std::vector<ZipEntry>& entries)
{
    // libarchive takes the encoding of names from the current locale. uselocale() changes it for
    // this thread alone.
    const stdext::unique_handle<std::remove_pointer_t<locale_t>, freelocale> utf8(
        newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr));
    // Declared after `utf8`, so the old locale is back before the new one is freed.
    const stdext::scope_exit restoreLocale([previous = uselocale(utf8.get())] { uselocale(previous); });

    std::string output;
    const auto append = [](archive*, void* target, const void* bytes, size_t size) {
        static_cast<std::string*>(target)->append(static_cast<const char*>(bytes), size);
        return static_cast<la_ssize_t>(size);
    };
    const stdext::unique_handle<archive, archive_write_free> writer(archive_write_new());
    archive_write_set_format_zip(writer.get());
    // Keeps libarchive from padding the last block, so the string ends where the zip does.
    archive_write_set_bytes_in_last_block(writer.get(), 1);
    archive_write_open(writer.get(), &output, nullptr, append, nullptr);
    for (const ZipEntry& entry : entries)
        addEntry(writer.get(), entry);
    // Closing writes the central directory, without which the zip would be incomplete.
    archive_write_close(writer.get());
    return output;
}

std::string compressXz(std::string_view bytes)
{
    return compress(bytes, [](lzma_stream* stream) { return lzma_easy_encoder(stream, 0, LZMA_CHECK_CRC32); });
}

std::string compressLzmaAlone(std::string_view bytes)
{
    // Preset 0, the fastest, fills the options; they stay alive while compress() runs the encoder.
    lzma_options_lzma options{};
    lzma_lzma_preset(&options, 0);
    return compress(bytes, [&](lzma_stream* stream) { return lzma_alone_encoder(stream, &options); });
}
