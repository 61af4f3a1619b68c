#include "framework/core/logger.h"
#include "framework/resources/archive_reader.h"
#include "framework/resources/download_store.h"
#include "framework/resources/lzma_decoder.h"
#include "framework/resources/paths.h"
#include "framework/resources/resource_manager.h"

#include <optional>

namespace {

constexpr size_t maxLzmaOutput = size_t{256} << 20;

/// Scripts name a download by its key or by its virtual path.
DownloadStore::Body findDownloadForPath(std::string_view name)
{
    const std::string path = "/" + ResourceManager::normalizePath(name);
    return g_downloads.find(path.starts_with(downloadsPrefix) ? path.substr(downloadsPrefix.size()) : path);
}

std::optional<std::string> decompressLzma(std::string_view input)
{
    std::string output;
    const LzmaResult result = decodeLzma(input, output, maxLzmaOutput);
    switch (result.status) {
    case LzmaResult::Status::Done: return output;
    case LzmaResult::Status::InitFailed: g_logger.error("Unable to initialize LZMA decoder: {}", result.code); break;
    case LzmaResult::Status::Damaged: g_logger.error("LZMA decompression failed: {}", result.code); break;
    case LzmaResult::Status::TooLarge:
        g_logger.error("LZMA decompression output exceeded limit ({} bytes)", maxLzmaOutput);
        break;
    }
    return std::nullopt;
}

/// The paths of an update as its messages name them.
std::vector<std::string> updatePaths(const std::set<std::string>& paths)
{
    std::vector<std::string> relative;
    for (const std::string& path : paths) {
        if (!path.empty())
            relative.push_back(path.substr(path.size() > 1 && path.starts_with('/') ? 1 : 0));
    }
    return relative;
}

} // namespace

bool ResourceManager::writeDownloadedFile(const std::string& name, const std::string& destination, bool lzma)
{
    const DownloadStore::Body body = findDownloadForPath(name);
    if (!body) {
        g_logger.error("Cannot find downloaded file '{}'", name);
        return false;
    }
    if (!lzma)
        return writeFileAndDirectories(destination, *body);
    const std::optional<std::string> decoded = decompressLzma(*body);
    return decoded && writeFileAndDirectories(destination, *decoded);
}

bool ResourceManager::writeDownloadedFileToWorkDir(const std::string& name, const std::string& destination, bool lzma)
{
    return writingToWorkDir([&] { return writeDownloadedFile(name, destination, lzma); });
}

bool ResourceManager::extractDownloadedArchive(const std::string& name, const std::string& destination,
                                               const std::string& prefix, bool strip)
{
    const DownloadStore::Body body = findDownloadForPath(name);
    if (!body) {
        g_logger.error("Cannot find downloaded archive '{}'", name);
        return false;
    }
    if (body->empty()) {
        g_logger.error("Downloaded archive '{}' is empty", name);
        return false;
    }

    std::string directory = normalizePath(destination);
    if (!directory.empty() && !directory.ends_with('/'))
        directory += '/';
    bool wroteAny = false;
    const ArchiveVisitor extractor{
        .pathOf = [&](std::string_view entryName) { return archiveEntryOutputPath(entryName, prefix, strip); },
        .take =
            [&](const std::string& path, std::string_view bytes) {
                wroteAny = true;
                return writeFileAndDirectories(directory + path, bytes);
            },
    };
    return readArchive(name, *body, extractor) && wroteAny;
}

bool ResourceManager::extractDownloadedArchiveToWorkDir(const std::string& name, const std::string& destination,
                                                        const std::string& prefix, bool strip)
{
    return writingToWorkDir([&] { return extractDownloadedArchive(name, destination, prefix, strip); });
}

void ResourceManager::updateFiles(const std::set<std::string>& paths)
{
    g_logger.info("Updating client, {} files", paths.size());
    const std::vector<std::string> files = updatePaths(paths);
    const bool switched = writingToWorkDir([&] {
        for (const std::string& path : files) {
            const DownloadStore::Body body = g_downloads.find(path);
            if (!body)
                g_logger.error("Cannot find file: {} in downloads", path);
            else if (!writeFileAndDirectories(path, *body))
                g_logger.error("Cannot write file: {}", path);
        }
        return true;
    });
    if (switched)
        return;
    for (const std::string& path : files)
        g_logger.error("Cannot write file: {}", path);
}
