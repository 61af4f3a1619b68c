/*
 * Gives tests real files, temporary directories and a cap on file size. TempDir resolves names
 * against its directory and leaves reading and writing to the free functions, which throw on
 * failure. FileSizeLimit sets and restores the process's limit through the same exchange.
 */
#include "support/util/files.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace fs = std::filesystem;

namespace {

size_t exchangeFileSizeLimit(size_t bytes)
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit changes. The hard one stays, so the old value can be set again without
    // privileges.
    const size_t previous = std::exchange(limit.rlim_cur, bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
    return previous;
}

} // namespace

void writeRealFile(const std::string& path, std::string_view bytes)
{
    fs::create_directories(fs::absolute(path).parent_path());
    std::ofstream file(path, std::ios::binary);
    // Without the flush, a failed write could surface only when the stream is destroyed, where
    // nothing reports it.
    if (!(file << bytes << std::flush))
        throw std::runtime_error("cannot write " + path);
}

std::string readRealFile(const std::string& path)
{
    const std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    // An empty file sets the failbit of `bytes`, but str() still gives "".
    bytes << file.rdbuf();
    return std::move(bytes).str();
}

bool realPathExists(const std::string& path)
{
    return fs::exists(path);
}

TempDir::TempDir() : m_path(fs::canonical(fs::temp_directory_path()) / "korvu-test-XXXXXX")
{
    // Replaces the six X in place, so m_path then holds the real name.
    if (!mkdtemp(m_path.data()))
        throw std::runtime_error("cannot create " + m_path);
}

TempDir::~TempDir()
{
    // Takes the error instead of an exception, which must not leave a destructor.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string TempDir::path(std::string_view name) const
{
    return m_path + (name.starts_with('/') ? "" : "/") + std::string(name);
}

std::string TempDir::write(std::string_view name, std::string_view bytes) const
{
    writeRealFile(path(name), bytes);
    return path(name);
}

std::string TempDir::makeDir(std::string_view name) const
{
    fs::create_directories(path(name));
    return path(name);
}

std::vector<std::string> TempDir::files() const
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_path)) {
        if (!entry.is_directory())
            names.push_back(entry.path().lexically_relative(m_path));
    }
    // The iterator's order is unspecified.
    std::ranges::sort(names);
    return names;
}

FileSizeLimit::FileSizeLimit(size_t bytes) : m_previous(exchangeFileSizeLimit(bytes)) {}

FileSizeLimit::~FileSizeLimit()
{
    exchangeFileSizeLimit(m_previous);
}
