#include "framework/resources/archive_reader.h"

#include "framework/core/logger.h"
#include "framework/resources/vfs.h"
#include "framework/util/handle.h"
#include "framework/util/scope_exit.h"

#include <archive.h>
#include <archive_entry.h>

#include <array>
#include <cerrno>
#include <clocale>

namespace {

std::string errorText(archive* reader)
{
    const char* text = archive_error_string(reader);
    return text ? text : "unknown error";
}

std::string nameOf(archive_entry* entry)
{
    const char* name = archive_entry_pathname_utf8(entry);
    if (!name)
        name = archive_entry_pathname(entry);
    return name ? name : "";
}

bool isRegularFile(archive_entry* entry, std::string_view name)
{
    return archive_entry_filetype(entry) == AE_IFREG && !archive_entry_hardlink(entry) && !name.ends_with('/') &&
           !name.ends_with('\\');
}

std::optional<std::string> readEntry(archive* reader)
{
    std::string bytes;
    std::array<char, 8192> block{};
    for (;;) {
        const la_ssize_t count = archive_read_data(reader, block.data(), block.size());
        if (count == 0)
            return bytes;
        if (count < 0)
            return std::nullopt;
        if (std::ssize(bytes) + count > vfs::maxFileSize) {
            archive_set_error(reader, EFBIG, "Entry is too large");
            return std::nullopt;
        }
        bytes.append(block.data(), static_cast<size_t>(count));
    }
}

bool readEntries(const std::string& name, archive* reader, const ArchiveVisitor& visitor)
{
    archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(reader, &entry)) == ARCHIVE_OK) {
        const std::string entryName = nameOf(entry);
        const std::string path = isRegularFile(entry, entryName) ? visitor.pathOf(entryName) : "";
        if (path.empty())
            continue;

        const std::optional<std::string> bytes = readEntry(reader);
        if (!bytes) {
            g_logger.error("Unable to read archive entry '{}' from '{}': {}", entryName, name, errorText(reader));
            return false;
        }
        if (!visitor.take(path, *bytes))
            return false;
    }
    if (status != ARCHIVE_EOF)
        g_logger.error("Unable to read archive '{}': {}", name, errorText(reader));
    return status == ARCHIVE_EOF;
}

} // namespace

bool readArchive(const std::string& name, std::string_view bytes, const ArchiveVisitor& visitor)
{
    // libarchive converts names to the thread's locale, and in the "C" locale any that is not ASCII fails.
    const stdext::unique_handle<std::remove_pointer_t<locale_t>, freelocale> utf8(
        newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr));
    const stdext::scope_exit restoreLocale([previous = uselocale(utf8.get())] { uselocale(previous); });

    const stdext::unique_handle<archive, archive_read_free> reader(archive_read_new());
    if (!reader) {
        g_logger.error("Unable to initialize archive reader for '{}'", name);
        return false;
    }
    archive_read_support_format_zip(reader.get());
    archive_read_support_format_rar(reader.get());
    archive_read_support_format_rar5(reader.get());
    archive_read_support_filter_all(reader.get());
    if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
        g_logger.error("Unable to open downloaded archive '{}': {}", name, errorText(reader.get()));
        return false;
    }
    return readEntries(name, reader.get(), visitor);
}
