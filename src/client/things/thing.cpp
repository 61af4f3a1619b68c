/*
 * Works out what a thing cannot answer from a single field: its tile and container, its rank and
 * index in a stack, its blinking overlay colours and its growing scale. One stored position serves
 * both map and slots, so container and slot lookups decode its parts. Overlay alpha and scale are
 * computed from the running time whenever they are asked for, so nothing has to be updated between
 * two draws.
 */
#include "client/things/thing.h"

#include "client/assets/game_version.h"
#include "client/game/game.h"
#include "client/map/map.h"
#include "client/things/sprite_drawing.h"
#include "framework/core/logger.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint16_t lastVersionWithSplashesAsGround = 800;

/// The alpha swings between 0.6 and 0.1 once a second.
Color blink(Color color)
{
    if (color == Color::white)
        return color;
    // Runs from 500 down to 0 at mid-second and back, so the alpha goes 153, 25, 153.
    const auto swing = static_cast<float>(std::abs(500 - g_clock.millis() % 1000));
    return color.withAlpha(static_cast<uint8_t>(swing * 0.25500003F + 25.5F));
}

} // namespace

void Thing::setPosition(const Position& position)
{
    if (position == m_position)
        return;
    // The new position is stored before the hook runs, and the hook gets copies, so moving the
    // thing again from inside it leaves its arguments intact.
    const Position oldPosition = std::exchange(m_position, position);
    onPositionChange(Position(m_position), oldPosition);
}

TilePtr Thing::getTile() const
{
    return g_map.getTile(m_position);
}

ContainerPtr Thing::getParentContainer() const
{
    if (m_position.x != slotColumn || (m_position.y & containerSlotBit) == 0)
        return nullptr;
    // With x at 65535, a y of 0x43 asks for container 3.
    return g_game.getContainer(m_position.y & ~containerSlotBit);
}

int Thing::getStackPriority() const
{
    const ThingType* type = getThingType();
    if (type && type->isSplash() && clientVersion() <= lastVersionWithSplashesAsGround)
        return GroundPriority;
    // Asked before the null check, so a creature whose type is missing still ranks as a creature.
    if (isCreature())
        return CreaturePriority;
    if (!type)
        return CommonPriority;
    if (type->isGround())
        return GroundPriority;
    if (type->isGroundBorder())
        return GroundBorderPriority;
    if (type->isOnBottom())
        return OnBottomPriority;
    return type->isOnTop() ? OnTopPriority : CommonPriority;
}

int Thing::getStackPos() const
{
    if (m_position.x == slotColumn && isItem())
        return m_position.z;
    if (m_stackPos >= 0)
        return m_stackPos;
    g_logger.traceError("got a thing with invalid stackpos");
    return -1;
}

bool Thing::isCommonItem() const
{
    constexpr uint64_t layered = maskOf(ThingFlag::Ground) | maskOf(ThingFlag::GroundBorder) |
                                 maskOf(ThingFlag::OnBottom) | maskOf(ThingFlag::OnTop);
    // Without a type the flags read as 0, so such an item counts as common.
    return !isCreature() && (fromType(&ThingType::getFlags) & layered) == 0;
}

void Thing::setShader(std::string_view name)
{
    m_shaderId = findShaderId(name);
}

Color Thing::getMarkedColor() const
{
    return blink(m_markedColor);
}

Color Thing::getHighlightColor() const
{
    return blink(m_highlightColor);
}

void Thing::setScaleFactor(float scale, uint16_t duration)
{
    m_scalePercent = stdext::saturate_cast<uint16_t>(scale * 100.0F);
    m_scaleDuration = duration;
    m_scaleTimer.restart();
}

float Thing::getScaleFactor() const
{
    if (m_scalePercent == 100)
        return 1.0F;
    // A zero duration counts as finished and is never divided by. With scale 2 over 1000 ms, 250
    // ms in gives 0.25 * 200 / 100 = 0.5.
    const float progress = m_scaleDuration == 0
                               ? 1.0F
                               : static_cast<float>(m_scaleTimer.elapsedMillis()) / static_cast<float>(m_scaleDuration);
    return std::min(progress, 1.0F) * static_cast<float>(m_scalePercent) / 100.0F;
}

int Thing::getExactSize(int layer, int x, int y, int z, int phase)
{
    ThingType* type = getThingType();
    return type ? type->getExactSize(layer, x, y, z, phase) : 0;
}
