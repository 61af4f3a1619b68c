/*
 * Writes a map area in the notation of wire(), floor by floor and column by column, with runs of
 * empty cells folded into counts.
 */
#include "support/client_protocol/area_text.h"

#include <fmt/core.h>

std::vector<AreaFloor> surfaceFloors()
{
    return {{7, 0}, {6, 1}, {5, 2}, {4, 3}, {3, 4}, {2, 5}, {1, 6}, {0, 7}};
}

std::string areaText(const Terrain& terrain, int x, int y, int width, int height, const std::vector<AreaFloor>& floors)
{
    std::vector<std::string> cells;
    for (const auto& [z, offset] : floors) {
        for (int cell = 0; cell < width * height; ++cell)
            cells.push_back(terrain({x + cell / height + offset, y + cell % height + offset, z}));
    }

    std::string text;
    for (size_t next = 0; next < cells.size();) {
        const std::string& things = cells[next++];
        int skipped = 0;
        // Cells "a", "", "", "b" give " a 8:2 ff b 8:0 ff". A 256th empty cell starts a record of
        // its own.
        for (; next < cells.size() && cells[next].empty() && skipped < 255; ++next)
            ++skipped;
        text += fmt::format(" {} 8:{} ff", things, skipped);
    }
    return text;
}
