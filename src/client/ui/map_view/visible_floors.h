#pragma once

#include "client/assets/position.h"

#include <optional>
#include <vector>

namespace Qvn {

/// How the floors above the camera are shown.
enum FloorViewMode : int32_t {
    /// A roof over the camera hides them.
    FLOOR_VIEW_NORMAL,
    /// The same, but they come and go gradually.
    FLOOR_VIEW_FADE,
    /// Never.
    FLOOR_VIEW_LOCKED,
    FLOOR_VIEW_ALWAYS,
    /// Those that a roof would hide are translucent.
    FLOOR_VIEW_ALWAYS_TRANSPARENT,
};

} // namespace Qvn

/// Decides which floors a camera sees, and how far each has faded in or out. "First" is the topmost floor.
class VisibleFloors {
public:
    VisibleFloors();

    void setMode(Qvn::FloorViewMode mode);
    Qvn::FloorViewMode getMode() const { return m_mode; }
    /// Milliseconds; 0 switches fading off.
    void setFadingTime(uint16_t millis) { m_fadingTime = millis; }
    /// Fixes the first floor, or frees it. FLOOR_VIEW_LOCKED takes precedence while it is on.
    void setLock(std::optional<uint8_t> floor);
    /// The next `update` counts as a jump: it chooses the floors anew and fades nothing.
    void forgetCamera() { m_camera = {}; }

    /// For a valid camera on one of the map's floors. What lies overhead is looked at only after a move, or a change
    /// of the mode or the lock.
    void update(const Position& camera);
    /// That of the last `update`.
    const Position& getCamera() const { return m_camera; }
    int getFirst() const { return m_first; }
    int getLast() const { return m_last; }
    /// Above `getFirst` where hidden floors are still drawn, fading or translucent.
    int getFirstDrawn() const { return m_firstDrawn; }

    bool isFading() const { return m_mode == Qvn::FLOOR_VIEW_FADE && m_fadingTime != 0; }
    /// Whether the latest fade was one that hides floors.
    bool isHidingFloors() const { return m_hidingFloors; }
    /// From 0, hidden, to 1.
    float getFadeLevel(int floor) const;
    /// True once for each fade-in, when it is complete.
    bool takeFinishedFadeIn();

private:
    std::optional<int> getLock(const Position& camera) const;
    int calcFirstVisibleFloor(const Position& camera, bool checkLimits) const;
    int calcLastVisibleFloor(const Position& camera) const;
    void restartFades(const Position& camera, int previousFirst);

    Qvn::FloorViewMode m_mode = Qvn::FLOOR_VIEW_NORMAL;
    std::optional<uint8_t> m_lock;
    bool m_lockChanged = false;
    Position m_camera;
    int m_first = 0;
    int m_last = 0;
    int m_firstDrawn = 0;

    uint16_t m_fadingTime = 500;
    bool m_hidingFloors = false;
    bool m_fadeInHandled = false;
    /// In clock milliseconds, by floor.
    std::vector<int64_t> m_fadeStarts;
};
