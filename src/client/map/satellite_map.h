#pragma once

#include "client/assets/position.h"
#include "client/map/satellite_chunk.h"
#include "framework/util/color.h"
#include "framework/util/rect.h"

#include <map>
#include <set>
#include <vector>

/// Ready-made pictures of the world for the minimap widget: aerial views, and a replacement for the explored minimap.
/// A chunk's file is read when the chunk is first visible. Logic thread only.
class SatelliteMap {
public:
    /// Both give the number of chunks that are newly indexed.
    int loadDirectory(const std::string& directory);
    /// Adds to the floors that are loaded, unless they come from another directory.
    int loadFloors(const std::string& directory, int minFloor, int maxFloor);
    void clear();

    bool hasChunksForFloor(int floor) const { return m_satellite.hasFloor(floor); }
    /// On this floor or one below it, down to the surface.
    bool hasChunksForView(int floor) const;
    bool hasMinimapChunksForFloor(int floor) const { return m_minimap.hasFloor(floor); }

    /// `scale` is in pixels for each cell. Of `color` only the alpha counts, for the background.
    void drawSatelliteChunks(const Rect& rect, const Position& camera, float scale, Color color,
                             float lowerFloorOpacity);
    void drawMinimapChunks(const Rect& rect, const Position& camera, float scale, Color color);

private:
    struct Chunk {
        SatelliteChunkKey key;
        std::string path;
        TexturePtr texture;
        bool failed = false;

        /// Makes the texture if that was not tried yet; false when there is none.
        bool load(SatelliteChunkKind kind);
    };

    /// The chunks of one kind.
    struct Layer {
        std::set<SatelliteChunkKey> keys;
        /// By floor and scale, in the order of indexing.
        std::map<std::pair<int, int>, std::vector<Chunk>> chunks;

        bool hasFloor(int floor) const;
    };

    Layer& layerOf(SatelliteChunkKind kind) { return kind == SatelliteChunkKind::Satellite ? m_satellite : m_minimap; }
    void scanChunkFiles(const std::string& directory);
    void drawFloor(SatelliteChunkKind kind, int floor, const Rect& rect, const Position& camera, float scale);

    Layer m_satellite;
    Layer m_minimap;
    std::vector<SatelliteChunkFile> m_chunkFiles;
    std::string m_directory;
};

extern SatelliteMap g_satelliteMap;
