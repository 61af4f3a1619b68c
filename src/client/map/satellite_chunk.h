#pragma once

#include "framework/graphics/declarations.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

/// The side of every chunk's picture, in pixels.
constexpr int satelliteChunkSide = 512;
constexpr int satelliteChunkScales[] = {16, 32, 64};
constexpr int lastSatelliteFloor = 15;

enum class SatelliteChunkKind : uint8_t { Satellite, Minimap };

struct SatelliteChunkKey {
    /// 16, 32 or 64: the chunk covers 16 times as many cells on each side.
    int32_t scale = 0;
    /// The top-left corner, in units of 32 cells.
    int32_t x = 0;
    int32_t y = 0;
    int32_t floor = 0;

    auto operator<=>(const SatelliteChunkKey&) const = default;
};

struct SatelliteChunkFile {
    SatelliteChunkKind kind = SatelliteChunkKind::Satellite;
    SatelliteChunkKey key;
    std::string path;
};

/// Understands names such as "satellite-32-100-200-7-anything.bmp.lzma".
std::optional<SatelliteChunkFile> identifyChunkFile(const std::string& directory, const std::string& name);

/// Null when the file cannot be used; most reasons are logged.
ImagePtr loadChunkImage(const std::string& path);
