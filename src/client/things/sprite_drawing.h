#pragma once

#include "framework/util/color.h"
#include "framework/util/point.h"

#include <string_view>

class ThingType;
class Timer;

// What the drawing of things and of their decorations has in common. All of it concerns the current draw pool.

/// 0 for an unknown name.
uint8_t findShaderId(std::string_view name);
/// For the next draw only; id 0 changes nothing.
void useShaderOnce(uint8_t shaderId);
/// For the next draw only; an opaque value leaves the pool's own opacity in force.
void useOpacityOnce(float opacity);
/// Sprites become flat shapes in their draw colour.
void useSilhouetteShader(bool onlyOnce);

/// Sets the scale at which things are drawn for a scope.
class ScopedScaleFactor {
public:
    explicit ScopedScaleFactor(float factor);
    ~ScopedScaleFactor();
    ScopedScaleFactor(const ScopedScaleFactor&) = delete;
    ScopedScaleFactor& operator=(const ScopedScaleFactor&) = delete;

private:
    float m_previous;
};

/// One frame of a creature type.
struct OutfitFrame {
    int direction = 0;
    int addon = 0;
    int pose = 0;
    int phase = 0;
};

/// Indices into the outfit palette.
struct OutfitColors {
    uint8_t head = 0;
    uint8_t body = 0;
    uint8_t legs = 0;
    uint8_t feet = 0;
};

/// Whether the mask holds the y pattern `addon`, counted from 1.
constexpr bool hasAddonPattern(uint32_t mask, int addon)
{
    return addon >= 1 && addon <= 32 && ((mask >> (addon - 1)) & 1U) != 0;
}

/// Tints the frame that was just drawn, if the type has masks.
void drawColorMasks(ThingType& type, const Point& dest, const OutfitFrame& frame, const OutfitColors& colors);

/// The phase of an endless animation that runs on the clock, so that all things of a type keep in step.
int getClockPhase(int phases, int64_t frameMillis);
/// The phase of a thing type that an attached effect or a paperdoll shows. Restarts the timer after each cycle.
int advanceDecorationPhase(const ThingType& type, Timer& timer, float speed);

/// `value` wrapped into a type's patterns; never negative, and 0 when there are none.
constexpr int wrapPattern(int64_t value, int count)
{
    return count > 1 ? static_cast<int>((value % count + count) % count) : 0;
}
