/*
 * Chooses the range of floors that a camera sees and times the fading of those that come and go.
 * Each update recalculates the range when the camera or the lock has changed, then finds the first
 * floor to draw, and finally compares the old camera and range with the new ones to start fades.
 * Floors are numbered downwards from 0, so a smaller number is higher up.
 */
#include "client/ui/map_view/visible_floors.h"

#include "client/assets/game_config.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "client/ui/map_view/map_geometry.h"
#include "framework/core/clock.h"

#include <algorithm>

namespace {

constexpr double jumpDistance = 3.0;

bool hidesFloorBelow(const Position& position, bool includeOnBottom)
{
    const TilePtr& tile = g_map.getTile(position);
    return tile && tile->hasGroundOrBottomThing(includeOnBottom);
}

/// The floor under the lowest roof that lies over a position, in the world or on the screen; at least `first`.
int findFloorUnderRoof(const Position& position, bool lookPossible, int first)
{
    // Climbs from the floor just above and stops at the first cover: from floor 7, with 6 open and
    // 5 covered, the result is 6.
    for (int floor = position.z - 1; floor >= first; --floor) {
        const std::optional<Position> covering = alongViewDiagonal(position, floor);
        if (!covering)
            break;
        // Checks the cell straight above and the one drawn over the position. The flag is opposite
        // for the two.
        if (hidesFloorBelow({position.x, position.y, floor}, !lookPossible) || hidesFloorBelow(*covering, lookPossible))
            return floor + 1;
    }
    return first;
}

bool isJump(const Position& from, const Position& to)
{
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    // Squares are compared, so no root is needed: a step of (2, 2) gives 8 and still fades, while
    // (3, 0) gives 9 and is a jump.
    return !from.isValid() || from.z != to.z || dx * dx + dy * dy >= jumpDistance * jumpDistance;
}

} // namespace

VisibleFloors::VisibleFloors() : m_fadeStarts(g_gameConfig.getMaxZ() + 1U) {}

void VisibleFloors::setMode(Qvn::FloorViewMode mode)
{
    m_mode = mode;
    forgetCamera();
}

void VisibleFloors::setLock(std::optional<uint8_t> floor)
{
    m_lock = floor;
    // Without this flag a resting camera would keep its old range. The camera is not forgotten, so
    // the change can still fade.
    m_lockChanged = true;
}

void VisibleFloors::update(const Position& camera)
{
    const int previousFirst = m_first;
    // The exchange stands first so that the flag is consumed even when the camera has moved as
    // well.
    if (std::exchange(m_lockChanged, false) || camera != m_camera) {
        m_first = calcFirstVisibleFloor(camera, m_mode != Qvn::FLOOR_VIEW_ALWAYS);
        m_last = std::max(m_first, calcLastVisibleFloor(camera));
    }
    const bool drawsHiddenFloors = isFading() || m_mode == Qvn::FLOOR_VIEW_ALWAYS_TRANSPARENT;
    m_firstDrawn = drawsHiddenFloors ? calcFirstVisibleFloor(camera, false) : m_first;

    // Needs the previous camera, so m_camera may be replaced only afterwards.
    restartFades(camera, previousFirst);
    m_camera = camera;
}

std::optional<int> VisibleFloors::getLock(const Position& camera) const
{
    return m_mode == Qvn::FLOOR_VIEW_LOCKED ? camera.z : m_lock;
}

int VisibleFloors::calcFirstVisibleFloor(const Position& camera, bool checkLimits) const
{
    const GameSetup& setup = g_gameConfig.setup();
    if (const std::optional<int> lock = getLock(camera))
        return std::min<int>(*lock, setup.maxZ);

    int first = 0;
    // Below the sea floor the view reaches up a limited number of floors, but not out of the
    // underground.
    if (camera.z > setup.seaFloor)
        first = std::max<int>(camera.z - setup.awareUndergroundFloorRange, setup.undergroundFloor);

    if (checkLimits) {
        // Looking through a door or a window lifts the roof behind it too.
        for (const Point offset : {Point(-1, 0), Point(0, -1), Point(0, 0), Point(0, 1), Point(1, 0)}) {
            const Position position = camera.translated(offset.x, offset.y);
            const TilePtr& tile = g_map.getTile(position);
            const bool lookPossible = tile && tile->isLookPossible();
            // The camera's own cell always counts, a neighbour only if one can look through it.
            // Each pass can only raise `first`, so the lowest roof found decides.
            if (lookPossible || offset.isNull())
                first = findFloorUnderRoof(position, lookPossible, first);
        }
    }
    return std::min<int>(first, setup.maxZ);
}

int VisibleFloors::calcLastVisibleFloor(const Position& camera) const
{
    const GameSetup& setup = g_gameConfig.setup();
    // A lock deeper than the usual last floor extends the range down to it.
    const int last = camera.z > setup.seaFloor ? camera.z + setup.awareUndergroundFloorRange : setup.seaFloor;
    return std::min<int>(std::max(last, getLock(camera).value_or(0)), setup.maxZ);
}

void VisibleFloors::restartFades(const Position& camera, int previousFirst)
{
    const int64_t now = g_clock.millis();
    if (isJump(m_camera, camera)) {
        m_hidingFloors = false;
        // Starts that lie a whole fading time back make every fade complete at once.
        std::fill(m_fadeStarts.begin(), m_fadeStarts.end(), now - m_fadingTime);
        return;
    }
    if (previousFirst == m_first)
        return;

    m_hidingFloors = previousFirst < m_first;
    // A fade-in clears the mark, so that takeFinishedFadeIn reports again; hiding floors leaves it
    // as it is.
    m_fadeInHandled = m_fadeInHandled && m_hidingFloors;
    // A fade that is under way turns around where it stands.
    for (int floor = std::min(previousFirst, m_first); floor < std::max(previousFirst, m_first); ++floor) {
        int64_t& start = m_fadeStarts.at(static_cast<size_t>(floor));
        // With 500 ms of fading and 200 elapsed, 300 remain, so the start moves to 300 ms ago. A
        // level of 0.4 on the way in is thus 1 - 0.6 = 0.4 on the way out. A finished fade starts
        // from now.
        start = now - std::max<int64_t>(0, start + m_fadingTime - now);
    }
}

float VisibleFloors::getFadeLevel(int floor) const
{
    if (!isFading())
        return 1.0F;
    const int64_t elapsed = g_clock.millis() - m_fadeStarts.at(static_cast<size_t>(floor));
    const float progress = std::clamp(static_cast<float>(elapsed) / m_fadingTime, 0.0F, 1.0F);
    return floor < m_first ? 1.0F - progress : progress;
}

bool VisibleFloors::takeFinishedFadeIn()
{
    // The exact comparison works because the clamp returns precisely 1 once the time is up.
    if (!isFading() || m_fadeInHandled || getFadeLevel(m_first) != 1.0F)
        return false;
    m_fadeInHandled = true;
    return true;
}
