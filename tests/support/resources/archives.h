#pragma once

#include <string>
#include <string_view>
#include <vector>

// Compressed fixtures, made by libarchive's and liblzma's encoders.

struct ZipEntry {
    std::string name; ///< A directory's ends in "/".
    std::string bytes;
    bool isLink = false; ///< The bytes are then its target.
};

/// Names are marked as UTF-8.
std::string makeZip(const std::vector<ZipEntry>& entries);

std::string compressXz(std::string_view bytes);

/// A header of 13 bytes (properties, dictionary size, unknown length), then a raw stream with the end marker.
std::string compressLzmaAlone(std::string_view bytes);
