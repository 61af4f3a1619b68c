#pragma once

#include <string>
#include <string_view>

/// A file system of 64 KiB of its own over a directory, which hides what the directory held until it goes.
class SmallFileSystem {
public:
    explicit SmallFileSystem(std::string directory);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    /// Why it could not be mounted; empty once it is.
    const std::string& refusal() const { return m_refusal; }

    /// Takes what space is left with a file of that name.
    void fill(std::string_view name) const;

private:
    std::string m_directory;
    std::string m_refusal;
};
