#pragma once

#include "client/assets/light.h"
#include "framework/util/color.h"
#include "framework/util/size.h"

#include <vector>

/// All that decides the light of one frame, so that equal grids give equal pixels. Points are pixels of the map's
/// picture; there is one cell for each tile of it.
class LightGrid {
public:
    /// Starts a frame without sources. The storage is kept.
    void reset(const Size& dimension, int tileSize, Color globalColor);
    /// A source at the point and of the colour of the previous one only strengthens that.
    void addSource(const Point& center, const Light& light);
    /// The sources added so far do not reach the cell at this point. One outside the grid is ignored.
    void blockCell(const Point& point);

    const Size& getDimension() const { return m_dimension; }
    /// RGBA, row by row: in each channel the brightest of the global colour and of the sources that reach the cell.
    void computePixels(std::vector<uint8_t>& pixels) const;

    bool operator==(const LightGrid&) const = default;

private:
    struct LightSource {
        Point center;
        /// The intensity is the radius in cells.
        Light light;

        bool operator==(const LightSource&) const = default;
    };

    void shine(uint32_t sourceIndex, std::vector<uint8_t>& pixels) const;

    Size m_dimension;
    int m_tileSize = 1;
    Color m_globalColor;
    std::vector<LightSource> m_sources;
    /// For each cell, the first source that may reach it.
    std::vector<uint32_t> m_firstSources;
};
