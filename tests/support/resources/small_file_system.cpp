/*
 * Mounts a small tmpfs over a directory so that tests can run out of disk space.
 */
#include "support/resources/small_file_system.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <fstream>

SmallFileSystem::SmallFileSystem(std::string directory) : m_directory(std::move(directory))
{
    if (mount("tmpfs", m_directory.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0)
        m_refusal = std::strerror(errno);
}

SmallFileSystem::~SmallFileSystem()
{
    // A refused mount left nothing to undo. Detaching works even while files are open.
    if (m_refusal.empty())
        umount2(m_directory.c_str(), MNT_DETACH);
}

void SmallFileSystem::fill(std::string_view name) const
{
    std::ofstream filler(m_directory + "/" + std::string(name), std::ios::binary);
    const std::string block(4096, 'f');
    // Flushing each block makes a full disk show in the stream's state, which ends the loop.
    while (filler.write(block.data(), std::ssize(block)) && filler.flush()) {
    }
}
