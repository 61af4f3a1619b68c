#include "framework/core/digest.h"
#include "framework/core/logger.h"
#include "framework/resources/real_file.h"
#include "framework/resources/resource_manager.h"
#include "framework/resources/vfs.h"
#include "framework/util/exception.h"

namespace {

/// Adds the file's CRC-32 unless the map has it or the file cannot be read.
void addChecksum(ResourceManager::TextMap& checksums, const std::string& path)
{
    if (checksums.contains(path))
        return;
    if (const std::optional<std::string> bytes = vfs::readFile(path))
        checksums[path] = crc32Text(*bytes);
}

} // namespace

std::string ResourceManager::fileChecksum(const std::string& path)
{
    addChecksum(m_fileChecksums, path);
    const auto entry = m_fileChecksums.find(path);
    return entry != m_fileChecksums.end() ? entry->second : "";
}

std::string ResourceManager::fileSha256(const std::string& path) const
{
    try {
        return sha256Text(readFileContents(path));
    } catch (const stdext::exception& error) {
        g_logger.debug("Unable to read '{}' for SHA-256: {}", path, error.what());
        return {};
    }
}

std::string ResourceManager::fileSha256InWorkDir(const std::string& path) const
{
    try {
        return sha256Text(readFileContentsFromWorkDir(path));
    } catch (const stdext::exception& error) {
        g_logger.debug("Unable to read workdir file '{}' for SHA-256: {}", path, error.what());
        return {};
    }
}

ResourceManager::TextMap ResourceManager::filesChecksums(const std::vector<std::string>& paths) const
{
    if (paths.empty())
        return filesChecksums({"/"});

    TextMap checksums;
    for (const std::string& entry : paths) {
        if (entry.empty())
            continue;
        const std::string path = entry.starts_with('/') ? entry : "/" + entry;
        if (vfs::kindOf(path) != vfs::Kind::Directory) {
            addChecksum(checksums, path);
            continue;
        }
        for (const std::string& file : listDirectoryFiles(path, true, false, true))
            addChecksum(checksums, file);
    }
    return checksums;
}

std::string ResourceManager::selfChecksum()
{
    if (m_selfChecksum.empty()) {
        if (const std::optional<std::string> bytes = loadRegularFile(m_executablePath))
            m_selfChecksum = crc32Text(*bytes);
    }
    return m_selfChecksum;
}

std::string ResourceManager::selfSha256() const
{
    const std::optional<std::string> bytes = loadRegularFile(m_executablePath);
    return bytes ? sha256Text(*bytes) : "";
}
