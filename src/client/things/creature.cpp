/*
 * Holds a creature's outfit and direction and answers what depends on them: thing type,
 * displacement, size and light. setOutfit and setDirection keep the derived values m_typeId,
 * m_patternX, m_patternZ and the cached size in step with what they store. findTypeOf is the
 * shared way from an outfit to its thing type; it may give null, which its callers here allow for.
 */
#include "client/things/creature.h"

#include "client/assets/game_config.h"
#include "client/assets/game_version.h"
#include "client/assets/thing_type_manager.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "framework/core/logger.h"
#include "framework/resources/resource_manager.h"
#include "framework/script/lua_events.h"

#include <algorithm>

namespace {

constexpr Point effectOutfitDisplacement(8, 8);

// Only the Creature category is looked up by id; the others use auxId.
ThingType* findTypeOf(const Outfit& outfit)
{
    return g_things.findThingType(outfit.category == ThingCategory::Creature ? outfit.id : outfit.auxId,
                                  outfit.category);
}

/// Outfits have no sprites for the diagonals.
Qvn::Direction toStraight(Qvn::Direction direction)
{
    if (!Qvn::isDiagonal(direction))
        return direction;
    return direction == Qvn::NorthEast || direction == Qvn::SouthEast ? Qvn::East : Qvn::West;
}

} // namespace

Creature::Creature()
{
    // setDirection has not run yet, so the direction of the sprites is matched to the starting one
    // here.
    m_patternX = m_direction;
    m_information.name.setFont(g_gameConfig.getCreatureNameFont());
    m_information.name.setAlign(Fw::AlignTopCenter);

    const GameSetup& setup = g_gameConfig.setup();
    if (setup.drawTyping && g_resources.fileExists(g_resources.guessFilePath(setup.typingIcon, "png")))
        setTypingIconTexture(setup.typingIcon);
}

Creature::~Creature()
{
    // Only a march on the spot can still be running: every other task holds the creature.
    cancelEvent(m_walk.updateEvent);
    if (m_information.widget)
        g_map.removeAttachedWidgetFromObject(m_information.widget);
}

bool Creature::canShoot(int distance) const
{
    const TilePtr tile = getTile();
    return tile && tile->canShoot(distance);
}

void Creature::setOutfit(const Outfit& outfit, bool fireCallback)
{
    Outfit worn = outfit;
    if (worn.category == ThingCategory::None)
        worn.category = worn.auxId != 0 ? ThingCategory::Item : ThingCategory::Creature;
    if (worn == m_look.outfit)
        return;

    // Looked up before anything is stored, so a refused outfit leaves the old one untouched.
    const ThingType* type = findTypeOf(worn);
    if (!type) {
        g_logger.error("Creature::setOutfit - Invalid thing type for creature {}.", m_id);
        return;
    }

    if (hasFeature(Feature::OutfitDecorations)) {
        // The scripts put the decorations on as attached effects.
        worn.wings = worn.aura = worn.effect = 0;
        worn.shader = "Outfit - Default";
    }
    const Outfit oldOutfit = std::exchange(m_look.outfit, worn);
    // The cached size was measured for the old outfit; 0 makes getExactSize measure again.
    m_look.exactSize = 0;
    m_typeId = type->getId();
    // A mounted creature uses z pattern 1, but a type with a single z pattern has no such sprites
    // and stays at 0.
    m_patternZ = worn.mount != 0 && type->getNumPatternZ() >= 2 ? 1 : 0;
    // A march on the spot keeps its phase, so a change of outfit does not set it back.
    if (m_walkAnimation.staticInterval == 0)
        m_walkAnimation.phase = 0;

    if (const TilePtr tile = getTile())
        tile->updateSelectionTarget();
    // Fired last, so that a handler already finds the new outfit in place.
    if (fireCallback)
        callLuaField("onOutfitChange", worn, oldOutfit);
}

void Creature::setDirection(Qvn::Direction direction)
{
    if (direction >= Qvn::InvalidDirection)
        return;
    // The true direction is kept, diagonals included, while the sprites get a straight one:
    // NorthEast is stored as it is and shown as East.
    m_direction = direction;
    m_patternX = toStraight(direction);
    turnAttachments();
}

ThingType* Creature::getThingType() const
{
    return findTypeOf(m_look.outfit);
}

ThingType* Creature::getMountType() const
{
    return m_look.outfit.mount != 0 ? g_things.findThingType(m_look.outfit.mount, ThingCategory::Creature) : nullptr;
}

Point Creature::getDisplacement() const
{
    switch (m_look.outfit.category) {
    case ThingCategory::Effect: return effectOutfitDisplacement;
    case ThingCategory::Item: return {};
    default: return Thing::getDisplacement();
    }
}

Point Creature::getRiderDisplacement() const
{
    // A mount counts only under an outfit of the Creature category; the others keep their own
    // displacement.
    const ThingType* mount = m_look.outfit.category == ThingCategory::Creature ? getMountType() : nullptr;
    return mount ? mount->getDisplacement() : getDisplacement();
}

Point Creature::getPlacementDisplacement() const
{
    return hasFeature(Feature::SignedDisplacement) ? Point() : getRiderDisplacement();
}

int Creature::getExactSize(int /*layer*/, int /*x*/, int y, int /*z*/, int /*phase*/)
{
    if (m_look.exactSize != 0)
        return m_look.exactSize;

    ThingType* type = getThingType();
    int size = 0;
    if (type && m_look.outfit.category == ThingCategory::Creature) {
        for (int layer = 0; layer < type->getLayers(); ++layer)
            size = std::max(size, type->getExactSize(layer, 0, y, m_patternZ));
    } else if (type) {
        size = type->getExactSize();
    }

    // With sprites of 32 pixels, a size of 20 gives 32. A size of 0 gives 32 as well, which is why
    // the test below looks at size and not at exactSize.
    const int exactSize = std::max<int>(size, g_gameConfig.getSpriteSize());
    // A type gives 0 while its texture is being built; that answer must not stick.
    if (size > 0)
        m_look.exactSize = exactSize;
    return exactSize;
}

Light Creature::getLight() const
{
    const Light outfitLight = Thing::getLight();
    // Colour 0 means that the creature has no light of its own. At equal intensity its own light
    // wins over the outfit's.
    return m_look.light.color != 0 && m_look.light.intensity >= outfitLight.intensity ? m_look.light : outfitLight;
}

bool Creature::hasLight() const
{
    return Thing::hasLight() || getLight().intensity > 0;
}
