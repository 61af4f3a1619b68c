#pragma once

#include <functional>
#include <string>
#include <string_view>

/// What to do with the regular files of an archive.
struct ArchiveVisitor {
    /// Where an entry belongs; "" skips it unread.
    std::function<std::string(std::string_view entryName)> pathOf;
    /// False ends the walk as a failure.
    std::function<bool(const std::string& path, std::string_view bytes)> take;
};

/// Walks a ZIP or RAR archive in memory, holding one entry at a time. Damage is logged under the archive's name and
/// gives false.
bool readArchive(const std::string& name, std::string_view bytes, const ArchiveVisitor& visitor);
