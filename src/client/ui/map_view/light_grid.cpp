/*
 * Collects the light sources of a frame and turns them into one RGBA pixel for each cell. After
 * reset, the order of addSource and blockCell matters: blocking a cell notes how many sources
 * exist by then, and shine later skips those for that cell. computePixels fills in the global
 * colour first and then lets each source raise the channels it outshines. As it keeps the
 * brightest value instead of a sum, overlapping lights cannot overflow a channel.
 */
#include "client/ui/map_view/light_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr size_t bytesPerPixel = 4;
/// What each cell of distance takes from the brightness.
constexpr double falloff = 0.2;
constexpr float faintestBrightness = 0.01F;

struct CellSpan {
    int64_t first = 0;
    int64_t last = 0;
};

/// Along one axis, at least the cells whose centres lie within the radius.
CellSpan cellsAround(int64_t center, int64_t radius, int tileSize, int cellCount)
{
    // With tiles of 32, a centre at 80 and a radius of 64, this gives cells 0 to 4, whose centres
    // run from 16 to 144. A source too far outside gives a last cell before the first, so the
    // loops in shine do not run.
    return {std::max<int64_t>(0, (center - radius) / tileSize),
            std::min<int64_t>(cellCount - 1, (center + radius) / tileSize)};
}

void brighten(uint8_t& channel, float brightness, uint8_t level)
{
    // Brightness must lie between 0 and 1 for the cast to fit a byte; shine sees to that.
    channel = std::max(channel, static_cast<uint8_t>(brightness * (level / 255.0F) * 255.0F));
}

} // namespace

void LightGrid::reset(const Size& dimension, int tileSize, Color globalColor)
{
    m_dimension = dimension.expandedTo({0, 0});
    // Kept at 1 or more because blockCell and shine divide by it.
    m_tileSize = std::max(1, tileSize);
    m_globalColor = globalColor;
    m_sources.clear();
    m_firstSources.assign(static_cast<size_t>(m_dimension.area()), 0);
}

void LightGrid::addSource(const Point& center, const Light& light)
{
    if (light.intensity == 0)
        return;
    // Only the last source is compared, which is cheap. Intensities 3 and 5 at one point leave a
    // single source of 5.
    if (!m_sources.empty() && m_sources.back().center == center && m_sources.back().light.color == light.color) {
        uint8_t& intensity = m_sources.back().light.intensity;
        intensity = std::max(intensity, light.intensity);
        return;
    }
    m_sources.push_back({center, light});
}

void LightGrid::blockCell(const Point& point)
{
    const Point cell = point / m_tileSize;
    // The point itself is tested for negative values, since the division cuts toward zero: -5 / 32
    // is 0 and would pass for the first cell.
    if (point.x < 0 || point.y < 0 || cell.x >= m_dimension.width() || cell.y >= m_dimension.height())
        return;
    const auto index = static_cast<size_t>(int64_t{cell.y} * m_dimension.width() + cell.x);
    // With three sources so far this stores 3, so sources 0 to 2 are skipped here and number 3 is
    // the first that can reach the cell.
    m_firstSources[index] = static_cast<uint32_t>(m_sources.size());
}

void LightGrid::computePixels(std::vector<uint8_t>& pixels) const
{
    const uint8_t unlit[bytesPerPixel] = {m_globalColor.r(), m_globalColor.g(), m_globalColor.b(), 255};
    pixels.resize(m_firstSources.size() * bytesPerPixel);
    // Each pixel is overwritten, so the buffer may come in with the contents of an earlier frame.
    for (size_t offset = 0; offset < pixels.size(); offset += bytesPerPixel)
        std::memcpy(&pixels[offset], unlit, bytesPerPixel);
    for (uint32_t index = 0; index < m_sources.size(); ++index)
        shine(index, pixels);
}

void LightGrid::shine(uint32_t sourceIndex, std::vector<uint8_t>& pixels) const
{
    const auto& [center, light] = m_sources[sourceIndex];
    const Color color = Color::from8bit(light.color);
    const int64_t radius = int64_t{m_tileSize} * light.intensity;
    const float cellsPerPixel = 1.0F / static_cast<float>(m_tileSize);
    const CellSpan columns = cellsAround(center.x, radius, m_tileSize, m_dimension.width());
    const CellSpan rows = cellsAround(center.y, radius, m_tileSize, m_dimension.height());

    for (int64_t row = rows.first; row <= rows.last; ++row) {
        const int64_t dy = row * m_tileSize + m_tileSize / 2 - center.y;
        for (int64_t column = columns.first; column <= columns.last; ++column) {
            const auto cell = static_cast<size_t>(row * m_dimension.width() + column);
            const int64_t dx = column * m_tileSize + m_tileSize / 2 - center.x;
            // In 64 bits, as the squares of large pixel distances would overflow an int.
            const int64_t squaredDistance = dx * dx + dy * dy;
            if (sourceIndex < m_firstSources[cell] || squaredDistance > radius * radius)
                continue;

            const double distance = std::sqrt(static_cast<double>(squaredDistance)) * cellsPerPixel;
            // Intensity 5 at a distance of 2 cells gives 1.0 - 0.4 = 0.6. Above 5 the middle is
            // capped: intensity 8 at 2 cells would be 1.2 and becomes 1.
            const float brightness = std::min(static_cast<float>(light.intensity * falloff - distance * falloff), 1.0F);
            if (brightness < faintestBrightness)
                continue;
            uint8_t* pixel = &pixels[cell * bytesPerPixel];
            brighten(pixel[0], brightness, color.r());
            brighten(pixel[1], brightness, color.g());
            brighten(pixel[2], brightness, color.b());
        }
    }
}
