#pragma once

#include <string>
#include <string_view>

/// The virtual directory that shows the download store.
inline constexpr std::string_view downloadsPrefix = "/downloads/";

/// Where an archive's entry goes, relative to the destination; "" for an entry that is to be skipped, which every
/// entry is that would leave the destination.
///
/// A prefix selects the entries that hold it from the start of a path element on, and what comes before it is
/// dropped. `strip` drops the prefix too or, without a prefix, the entry's top-level directory.
std::string archiveEntryOutputPath(std::string_view entryName, std::string_view prefix, bool strip);
