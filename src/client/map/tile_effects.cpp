#include "client/assets/game_config.h"
#include "client/map/frame_pressure.h"
#include "client/map/tile.h"
#include "client/things/effect.h"

#include <algorithm>

namespace {

/// An effect that follows another within this many milliseconds would hardly be seen.
int repeatThresholdOf(const Effect& effect)
{
    const ThingType* type = effect.getThingType();
    const Animator* animator = type ? type->getIdleAnimator() : nullptr;
    int64_t frameDuration = animator ? animator->getMinDuration() : 0;
    if (frameDuration == 0)
        frameDuration = g_gameConfig.setup().effectTicksPerFrame;

    const int frames = std::max<int>(1, static_cast<uint8_t>(effect.getAnimationPhases() / 3));
    return static_cast<uint16_t>(frames * frameDuration);
}

} // namespace

void Tile::addEffect(const EffectPtr& effect)
{
    if (!admitEffect(*effect))
        return;

    m_effects.insert(effect->isTopEffect() ? m_effects.end() : m_effects.begin(), effect);
    mergeThingFlags(*effect);
    // Not part of the stack, yet asked for its place like any thing on the tile: it answers 0.
    effect->setStackPos(0);
    effect->setPosition(m_position);
    effect->onAppear();
}

/// Keeps effects from piling up: a repetition is dropped, or waits for the effect before it. When frames are scarce,
/// that holds between all effects, and a larger one hides the smaller ones.
bool Tile::admitEffect(Effect& effect)
{
    const bool frugal = isUnderFramePressure() || g_appState.isForcingEffectOptimization();
    for (const EffectPtr& playing : m_effects) {
        if (!playing->canDraw())
            continue;
        if (frugal && (playing->getWidth() < effect.getWidth() || playing->getHeight() < effect.getHeight())) {
            playing->setDrawable(false);
            continue;
        }
        if (!frugal && playing->getId() != effect.getId())
            continue;

        const int64_t elapsed = playing->getElapsedMillis();
        if (elapsed <= repeatThresholdOf(effect))
            return false;
        const int headStart = playing->getDuration() * (frugal ? 2 : 1) / 3;
        effect.setStartDelay(std::max<int64_t>(0, headStart - elapsed));
    }
    return true;
}
