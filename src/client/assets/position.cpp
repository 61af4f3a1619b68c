/*
 * Tests whether a position can lie on the map, moves it one step and turns a pair of positions
 * into an angle or a compass direction. The direction is derived from the angle, and both treat
 * positions in one column as having no bearing, whatever their floors.
 */
#include "client/assets/position.h"

#include "client/assets/game_config.h"

#include <array>
#include <cmath>
#include <numbers>

bool Position::isMapPosition() const
{
    return x >= 0 && x < invalidCoordinate && y >= 0 && y < invalidCoordinate && z <= g_gameConfig.getMaxZ();
}

Position Position::translatedToDirection(Qvn::Direction direction) const
{
    struct Step {
        int dx;
        int dy;
    };
    static constexpr std::array<Step, Qvn::InvalidDirection> steps{
        {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}}};

    // The table has InvalidDirection entries, so that value and those above it fail the test and
    // never index past the end.
    return direction < steps.size() ? translated(steps[direction].dx, steps[direction].dy) : *this;
}

std::string Position::toString() const
{
    return fmt::format("{},{},{}", x, y, int{z});
}

double getAngleFromPos(const Position& from, const Position& to)
{
    if (from.x == to.x && from.y == to.y)
        return -1;

    // Rows grow southwards, angles northwards.
    const double angle = std::atan2(static_cast<double>(from.y) - to.y, static_cast<double>(to.x) - from.x);
    // atan2 gives negative angles for southern targets: due south is -pi/2 and becomes 3 pi/2.
    return angle < 0 ? angle + 2 * std::numbers::pi : angle;
}

Qvn::Direction getDirectionFromPos(const Position& from, const Position& to)
{
    constexpr double degreesPerRadian = 57.2957763671875;
    constexpr double sectorDegrees = 45;
    static constexpr std::array sectors{Qvn::East, Qvn::NorthEast, Qvn::North, Qvn::NorthWest,
                                        Qvn::West, Qvn::SouthWest, Qvn::South, Qvn::SouthEast};

    const double degrees = getAngleFromPos(from, to) * degreesPerRadian;
    if (degrees < 0)
        return Qvn::East;
    // Adding half a sector centres each direction on its angle: 30 degrees gives 52.5 / 45 = 1,
    // north-east, while 350 gives 372.5 / 45 = 8, which the modulo wraps to east.
    return sectors[static_cast<size_t>((degrees + sectorDegrees / 2) / sectorDegrees) % sectors.size()];
}
