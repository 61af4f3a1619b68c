/*
 * Keeps an index of chunk files and draws the pictures that fall into a view. Loading lists a
 * directory once and sorts the wanted floors into a satellite and a minimap layer, without reading
 * any picture. A draw call sets the clip and background, picks chunk scales for the zoom and
 * places each chunk relative to the camera. Chunks that touch the view load their texture on first
 * use and keep it until clear.
 */
#include "client/map/satellite_map.h"

#include "client/assets/game_config.h"
#include "framework/core/logger.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/texture/texture.h"
#include "framework/resources/resource_manager.h"

#include <algorithm>
#include <cmath>

SatelliteMap g_satelliteMap;

namespace {

/// The aerial views end here, whatever the configured sea floor is.
constexpr int surfaceFloor = 7;
constexpr int cellsPerKeyUnit = 32;
constexpr int cellsPerScaleUnit = 16;
constexpr Color seaColor(39, 76, 165);

/// Clips to the view for a scope, and starts with its background.
class Canvas {
public:
    // m_outerClip is initialized before this body runs, so it holds the clip from before
    // setClipRect for the destructor to restore. The object must therefore outlive the drawing it
    // clips.
    Canvas(const Rect& rect, const Position& camera, Color color)
    {
        const Color background = camera.z == g_gameConfig.getSeaFloor() ? seaColor : Color::black;
        g_drawPool.setClipRect(rect);
        g_drawPool.addFilledRect(rect, background.withAlpha(color.a()));
    }
    ~Canvas() { g_drawPool.setClipRect(m_outerClip); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

private:
    Rect m_outerClip = g_drawPool.getClipRect();
};

/// The coarser one first: it shows where the finer one has gaps.
std::vector<int> chunkScalesFor(float scale)
{
    // A chunk of scale 32 has 512 cells on 512 pixels, one cell per pixel; scale 64 has two and
    // scale 16 half a cell. A zoom of 0.5 gives 2 cells per pixel and so {64}, a zoom of 1 gives
    // {64, 32}, and a zoom of 2 gives {32, 16}.
    const float cellsPerPixel = 1.0F / scale;
    if (cellsPerPixel > 1.0F)
        return {64};
    if (cellsPerPixel > 0.5F)
        return {64, 32};
    return {32, 16};
}

Rect screenRectOf(const SatelliteChunkKey& key, const Rect& view, const Position& camera, float scale)
{
    // With key 100, camera cell 3000, scale 2 and a view centered on 100, the chunk starts 100 *
    // 32 - 3000 = 200 cells from the camera, which is 400 pixels, so at 500. The cell arithmetic
    // is 64-bit so that distant keys do not overflow.
    const auto place = [scale](int64_t units, int cameraCell, int64_t viewStart, int viewEnd) {
        const int64_t center = (viewStart + viewEnd) / 2;
        const auto cells = static_cast<float>(units * cellsPerKeyUnit - cameraCell);
        return stdext::saturate_cast<int>(std::floor(cells * scale + static_cast<float>(center)));
    };
    // The side is rounded up while positions are rounded down, so neighbors overlap rather than
    // leave a gap: 1024 cells at 0.3 are 307.2 pixels, drawn as 308.
    const int side = stdext::saturate_cast<int>(std::ceil(static_cast<float>(key.scale * cellsPerScaleUnit) * scale));
    if (side <= 0)
        return {};
    return {place(key.x, camera.x, view.left(), view.right()), place(key.y, camera.y, view.top(), view.bottom()), side,
            side};
}

} // namespace

bool SatelliteMap::Layer::hasFloor(int floor) const
{
    // This tells only that files are indexed; a floor counts even if none of its pictures can be
    // loaded.
    return std::ranges::any_of(satelliteChunkScales, [&](int scale) { return chunks.contains({floor, scale}); });
}

int SatelliteMap::loadDirectory(const std::string& directory)
{
    // This forgets the directory's file list as well, so files added to the same directory since
    // the last scan are found.
    clear();
    return loadFloors(directory, 0, lastSatelliteFloor);
}

int SatelliteMap::loadFloors(const std::string& directory, int minFloor, int maxFloor)
{
    if (directory != m_directory) {
        clear();
        scanChunkFiles(directory);
    }

    int count = 0;
    for (const SatelliteChunkFile& file : m_chunkFiles) {
        Layer& layer = layerOf(file.kind);
        // The floor is tested before the insertion, or the key of a skipped floor would count as
        // indexed and could not be added by a later call. Of several files with the same key, the
        // first one stays.
        if (file.key.floor < minFloor || file.key.floor > maxFloor || !layer.keys.insert(file.key).second)
            continue;
        layer.chunks[{file.key.floor, file.key.scale}].push_back({file.key, file.path, nullptr});
        ++count;
    }
    if (count > 0)
        g_logger.debug("SatelliteMap: indexed {} chunks (floors {}-{}) from '{}'", count, minFloor, maxFloor,
                       directory);
    return count;
}

void SatelliteMap::scanChunkFiles(const std::string& directory)
{
    // The files are read while drawing, when no script is there for a relative path to start from.
    const std::string resolved = g_resources.resolvePath(directory);
    for (const std::string& name : g_resources.listDirectoryFiles(directory)) {
        if (std::optional<SatelliteChunkFile> file = identifyChunkFile(resolved, name))
            m_chunkFiles.push_back(std::move(*file));
    }
    m_directory = directory;
    g_logger.debug("SatelliteMap: scanned {} chunk files from '{}'", m_chunkFiles.size(), directory);
}

void SatelliteMap::clear()
{
    *this = {};
}

bool SatelliteMap::hasChunksForView(int floor) const
{
    // Floors under the surface, those above 7, never enter the loop and give false.
    for (int shown = std::max(floor, 0); shown <= surfaceFloor; ++shown) {
        if (m_satellite.hasFloor(shown))
            return true;
    }
    return false;
}

void SatelliteMap::drawSatelliteChunks(const Rect& rect, const Position& camera, float scale, Color color,
                                       float lowerFloorOpacity)
{
    if (rect.isEmpty() || m_satellite.keys.empty())
        return;

    const Canvas canvas(rect, camera, color);
    if (camera.z > surfaceFloor)
        return;
    if (lowerFloorOpacity > 0.0F && camera.z < surfaceFloor) {
        const bool faded = lowerFloorOpacity < 1.0F;
        if (faded)
            g_drawPool.setOpacity(lowerFloorOpacity);
        // The deepest floor comes first so that nearer ones cover it: a camera on floor 5 draws 7,
        // then 6, and after the opacity is reset its own floor 5.
        for (int floor = surfaceFloor; floor > camera.z; --floor)
            drawFloor(SatelliteChunkKind::Satellite, floor, rect, camera, scale);
        if (faded)
            g_drawPool.setOpacity(1.0F);
    }
    drawFloor(SatelliteChunkKind::Satellite, camera.z, rect, camera, scale);
}

void SatelliteMap::drawMinimapChunks(const Rect& rect, const Position& camera, float scale, Color color)
{
    if (rect.isEmpty() || m_minimap.keys.empty())
        return;

    const Canvas canvas(rect, camera, color);
    drawFloor(SatelliteChunkKind::Minimap, camera.z, rect, camera, scale);
}

void SatelliteMap::drawFloor(SatelliteChunkKind kind, int floor, const Rect& rect, const Position& camera, float scale)
{
    Layer& layer = layerOf(kind);
    for (const int chunkScale : chunkScalesFor(scale)) {
        // operator[] would add an empty list here, and hasFloor would then report a floor without
        // chunks.
        const auto found = layer.chunks.find({floor, chunkScale});
        if (found == layer.chunks.end())
            continue;
        for (Chunk& chunk : found->second) {
            const Rect dest = screenRectOf(chunk.key, rect, camera, scale);
            if (dest.intersects(rect) && chunk.load(kind))
                g_drawPool.addTexturedRect(dest, chunk.texture);
        }
    }
}

bool SatelliteMap::Chunk::load(SatelliteChunkKind kind)
{
    // A failure is remembered, so that a bad file is not read and logged again in every frame.
    if (texture || failed)
        return !failed;

    if (ImagePtr image = loadChunkImage(path)) {
        texture = std::make_shared<Texture>(std::move(image));
        return true;
    }
    failed = true;
    if (kind == SatelliteChunkKind::Satellite)
        g_logger.warning("SatelliteMap: failed to load chunk '{}'", path);
    else
        g_logger.warning("SatelliteMap: failed to load minimap chunk '{}'", path);
    return false;
}
