/*
 * Turns an item's type, count and place into a sprite pattern, an animation phase and draw calls.
 * The pattern is worked out ahead and stored by updatePatterns, which runs after a change of count
 * or position, while the phase is looked up anew for each draw of the sprite. Drawing takes a
 * short path for plain items and a longer one when attachments, a shader or an overlay take part.
 * The remaining duration is kept as seconds while stopped and as an expiry time while running.
 */
#include "client/things/item.h"

#include "client/assets/game_config.h"
#include "client/assets/game_version.h"
#include "client/assets/thing_type_manager.h"
#include "client/map/tile.h"
#include "client/things/sprite_drawing.h"
#include "framework/script/lua_object_fields.h"

#include <algorithm>
#include <array>

namespace {

constexpr uint16_t firstVersionWithSubTypeZero = 863;

/// A pile has a picture for each of the counts 1 to 4, and one from each of these counts on.
Point pilePattern(int count)
{
    // A count of 3 gives {2, 0} and a count of 0 the first picture. From 5 on the second row is
    // used: 30 reaches three thresholds, which gives {2, 1}.
    constexpr int thresholds[] = {5, 10, 25, 50};
    if (count < thresholds[0])
        return {std::max(count - 1, 0), 0};
    return {static_cast<int>(std::ranges::count_if(thresholds, [count](int from) { return count >= from; })) - 1, 1};
}

int fluidColor(size_t subType)
{
    constexpr std::array<uint8_t, 21> colors{0, 1, 7, 3, 3, 2, 4, 3, 5, 6, 7, 2, 5, 3, 5, 6, 3, 3, 8, 10, 9};
    if (!hasFeature(Feature::FluidRemapping))
        return static_cast<int>(subType);
    return subType < colors.size() ? colors[subType] : 0;
}

int hookPattern(const TilePtr& tile, int patterns)
{
    if (!tile)
        return 0;
    // A south hook wins over an east one. A type with too few patterns for its hook falls back to
    // pattern 0.
    if (tile->hasHookSouth())
        return patterns >= 2 ? 1 : 0;
    return tile->hasHookEast() && patterns >= 3 ? 2 : 0;
}

bool isPile(const ThingType& type)
{
    return type.isStackable() && type.getNumPatternX() == 4 && type.getNumPatternY() == 2;
}

bool isFluid(const ThingType& type)
{
    return type.isSplash() || type.isFluidContainer();
}

} // namespace

ItemPtr Item::create(int id)
{
    auto item = std::make_shared<Item>();
    item->setId(static_cast<uint32_t>(id));
    return item;
}

ItemPtr Item::clone() const
{
    auto copy = std::make_shared<Item>(*this);
    LuaObjectFields::copy(*this, *copy);
    return copy;
}

void Item::setId(uint32_t id)
{
    // The check comes before the cast, since an id cut to 16 bits could pass for another type. The
    // patterns are left as they are, so a change of type needs updatePatterns afterwards.
    m_typeId = g_things.isValidId(id, ThingCategory::Item) ? static_cast<uint16_t>(id) : 0;
}

ThingType* Item::getThingType() const
{
    return g_things.findThingType(m_typeId, ThingCategory::Item);
}

void Item::draw(const Point& dest, bool drawSprite, LightSink* lights)
{
    drawTinted(dest, m_color, drawSprite, lights);
}

void Item::drawTinted(const Point& dest, Color color, bool drawSprite, LightSink* lights)
{
    ThingType* type = getThingType();
    if (!canDrawAs(type, color))
        return;

    const int phase = animationPhaseOf(*type);
    // The phase is taken once and shared by both paths, so the overlay lies exactly on the sprite
    // under it.
    if (mayHaveAttachments() || m_shaderId != 0 || hasOverlay())
        drawDecorated(*type, dest, phase, color, drawSprite, lights);
    else
        type->draw(dest, 0, m_patternX, m_patternY, m_patternZ, phase, color, drawSprite, lights);
}

void Item::drawDecorated(ThingType& type, const Point& dest, int phase, Color color, bool drawSprite, LightSink* lights)
{
    drawAttachedEffect(dest, dest, lights, false);
    // Hiding the owner drops the item and its overlay, while its attachments are still drawn.
    if (!isOwnerHidden()) {
        useShaderOnce(m_shaderId);
        type.draw(dest, 0, m_patternX, m_patternY, m_patternZ, phase, color, drawSprite, lights);
    }
    drawAttachedEffect(dest, dest, lights, true);
    drawAttachedParticlesEffect(dest);

    if (hasOverlay() && !isOwnerHidden()) {
        useSilhouetteShader(true);
        // The light sink is left out here, because the first draw has already had it.
        type.draw(dest, 0, m_patternX, m_patternY, m_patternZ, phase, getOverlayColor(), drawSprite);
    }
}

void Item::drawLight(const Point& dest, LightSink* lights)
{
    if (!lights)
        return;
    // Only the item's own light depends on its type; the attached effects get their turn even when
    // the type is missing or dark.
    if (ThingType* type = getThingType(); type && type->hasLight())
        type->draw(dest, 0, m_patternX, m_patternY, m_patternZ, 0, Color::white, false, lights);
    drawAttachedLightEffect(dest, lights);
}

int Item::getExactSize(int layer, int /*x*/, int /*y*/, int /*z*/, int /*phase*/)
{
    return Thing::getExactSize(layer, m_patternX, m_patternY, m_patternZ, calculateAnimationPhase());
}

void Item::onPositionChange(const Position& /*newPosition*/, const Position& /*oldPosition*/)
{
    // The patterns are read from m_position, so this hook relies on the new position being stored
    // already.
    updatePatterns();
}

void Item::updatePatterns()
{
    const ThingType* type = getThingType();
    const Point pattern = type ? choosePattern(*type) : Point();
    // Only types whose pattern comes from their cell vary with the floor; the others use z pattern
    // 0.
    const bool followsFloor = type != nullptr && !isPile(*type) && !type->isHangable() && !isFluid(*type);
    m_patternX = static_cast<uint8_t>(pattern.x);
    m_patternY = static_cast<uint8_t>(pattern.y);
    m_patternZ = static_cast<uint8_t>(followsFloor ? wrapPattern(m_position.z, type->getNumPatternZ()) : 0);
}

Point Item::choosePattern(const ThingType& type) const
{
    // The order decides for types that fit several cases: pile, then hangable, then fluid, then
    // plain position.
    if (isPile(type))
        return pilePattern(m_countOrSubType);
    if (type.isHangable())
        return {hookPattern(getTile(), type.getNumPatternX()), 0};

    Point cell(m_position.x, m_position.y);
    if (isFluid(type)) {
        const int color = fluidColor(m_countOrSubType);
        // Fluid patterns are numbered row by row, four to a row: colour 6 lies at {2, 1}.
        cell = {color % 4, color / 4};
    }
    return {wrapPattern(cell.x, type.getNumPatternX()), wrapPattern(cell.y, type.getNumPatternY())};
}

int Item::calculateAnimationPhase() const
{
    const ThingType* type = getThingType();
    return type ? animationPhaseOf(*type) : 0;
}

int Item::animationPhaseOf(const ThingType& type) const
{
    const int phases = type.getAnimationPhases();
    if (phases <= 1 || !canAnimate())
        return 0;
    if (Animator* animator = type.getIdleAnimator())
        return animator->getPhase();
    // Without an idle animator the phase comes from the common clock, so items with equally many
    // phases move in step.
    return getClockPhase(phases, g_gameConfig.setup().itemTicksPerFrame);
}

void Item::setCount(int countOrSubType)
{
    m_countOrSubType = static_cast<uint16_t>(countOrSubType);
    updatePatterns();
}

int Item::getSubType() const
{
    if (isSplash() || isFluidContainer())
        return m_countOrSubType;
    return clientVersion() < firstVersionWithSubTypeZero ? 1 : 0;
}

void Item::setDurationTime(uint32_t seconds)
{
    m_durationSeconds = seconds;
    // Both forms are stored whether or not the clock runs, so the reader and setDurationRunning
    // can pick the one they need.
    m_durationExpire = g_clock.millis() + int64_t{seconds} * 1000;
}

uint32_t Item::getDurationTime() const
{
    if (!m_durationRunning)
        return m_durationSeconds;
    // Whole seconds are rounded down, so 1999 ms left reads as 1. After the expiry the negative
    // rest saturates to 0.
    return stdext::saturate_cast<uint32_t>((m_durationExpire - g_clock.millis()) / 1000);
}

void Item::setDurationRunning(bool running)
{
    // Without this return, starting a clock that already runs would give back the full stored
    // duration.
    if (running == m_durationRunning)
        return;
    m_durationRunning = running;
    // Starting counts the stored seconds from now. Stopping with 2001 ms left stores 3, and an
    // expired duration stores 0.
    setDurationTime(running ? m_durationSeconds
                            : stdext::saturate_cast<uint32_t>((m_durationExpire - g_clock.millis() + 999) / 1000));
}
