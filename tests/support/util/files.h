#pragma once

#include <string>
#include <string_view>
#include <vector>

// Real files, touched without any of the code under test. Failures raise.

/// Creates missing directories.
void writeRealFile(const std::string& path, std::string_view bytes);
std::string readRealFile(const std::string& path);
bool realPathExists(const std::string& path);

/// A fresh directory that is removed with everything in it. Names are relative to it.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    /// Absolute, without a trailing slash.
    const std::string& path() const { return m_path; }
    std::string path(std::string_view name) const;

    /// These two create missing directories and return the real path.
    std::string write(std::string_view name, std::string_view bytes) const;
    std::string makeDir(std::string_view name) const;

    std::string read(std::string_view name) const { return readRealFile(path(name)); }
    bool exists(std::string_view name) const { return realPathExists(path(name)); }
    /// Everything below it but directories, sorted.
    std::vector<std::string> files() const;

private:
    std::string m_path;
};

/// While it lives, no file of this process can grow beyond a size, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(size_t bytes);
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit();

private:
    size_t m_previous;
};
