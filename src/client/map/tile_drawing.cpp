/*
 * Draws one tile from the bottom up: ground and borders, walkers that cut a corner, bottom items,
 * common items, then creatures, effects and top items. A DrawPass carries the destination and
 * flags through the steps, while a running elevation shifts whatever lies on raised things. Lights
 * take a separate path through the same helpers. A tile with a large lying corpse also draws the
 * creatures and top items of the neighbours it covers, which then leave them out themselves;
 * collectCoveredNeighbours must have settled this beforehand.
 */
#include "client/assets/game_config.h"
#include "client/game/game.h"
#include "client/game/local_player.h"
#include "client/map/frame_pressure.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "client/things/effect.h"
#include "client/things/map_pos_info.h"
#include "framework/graphics/draw/draw_pool_manager.h"

#include <algorithm>

namespace {

DrawOrder drawOrderOf(const Thing& thing)
{
    if (thing.isSingleGround())
        return DrawOrder::FIRST;
    if (thing.isSingleGroundBorder())
        return DrawOrder::SECOND;
    // Effects leave the common layer for the last one when they are wanted on top or when frames
    // are scarce.
    if (thing.isEffect() && (g_appState.isDrawingEffectsOnTop() || isUnderFramePressure()))
        return DrawOrder::FOURTH;
    return DrawOrder::THIRD;
}

bool isGroundOrBorder(const ThingPtr& thing)
{
    return thing->isGround() || thing->isGroundBorder();
}

} // namespace

/// One visit of a tile: where it is on the screen and what is wanted of it.
struct Tile::DrawPass {
    const MapPosInfo& view;
    Point dest;
    int flags;
    LightSink* lights = nullptr;
    float scale = g_drawPool.getScaleFactor();

    // An exact comparison: a mask that asks for anything besides lights is an ordinary pass.
    bool isLightPass() const { return flags == Qvn::DrawLights; }
    bool drawsSprites() const { return (flags & Qvn::DrawThings) != 0; }
    // Elevation moves a thing left and up alike: 8 at a scale of 2 is 16 pixels each way.
    Point raisedDest(int elevation) const { return dest - Point(elevation, elevation) * scale; }

    /// Raises `elevation` for whatever lies on the thing.
    void drawThing(Thing& thing, int& elevation) const
    {
        // The elevation stays untouched on this path, so Tile::drawLight has to raise it on its
        // own.
        if (isLightPass()) {
            thing.drawLight(raisedDest(elevation), lights);
            return;
        }
        g_drawPool.setDrawOrder(drawOrderOf(thing));
        thing.draw(raisedDest(elevation), drawsSprites(), lights);
        g_drawPool.resetDrawOrder();
        elevation = raisedBy(thing, elevation);
    }

    /// A walker is placed from its own cell, whichever tile it is crossing.
    void drawWalker(Creature& creature, const Position& tilePosition) const
    {
        const Position position = creature.getPosition();
        const Point cells = Point(position.x, position.y) - Point(tilePosition.x, tilePosition.y);
        const Point lift(creature.getDrawElevation(), creature.getDrawElevation());
        // With sprites of 32, a scale of 1 and a lift of 8, a creature one cell to the right of
        // the tile is drawn at dest.x + 24.
        const Point point = dest + (cells * g_gameConfig.getSpriteSize() - lift) * scale;
        if (isLightPass()) {
            creature.drawLight(point, lights);
            return;
        }
        g_drawPool.setDrawOrder(DrawOrder::THIRD);
        creature.draw(point, drawsSprites());
        // The lift is added back, so the information stays at the height of the flat cell: dest.x
        // + 32 in the case above.
        creature.drawInformation(view, point + lift * scale, flags);
        g_drawPool.resetDrawOrder();
    }
};

void Tile::draw(const MapPosInfo& view, const Point& dest, int drawFlags)
{
    // Stored even when a fill replaces the tile, because a neighbour with a corpse places this
    // tile's creatures by it.
    m_lastDrawDest = dest;
    if (m_fill != Color::alpha) {
        g_drawPool.addFilledRect(Rect(dest, g_gameConfig.getSpriteSize(), g_gameConfig.getSpriteSize()), m_fill);
        return;
    }

    const DrawPass pass{view, dest, drawFlags};
    int elevation = 0;
    auto next = m_things.begin();
    for (; next != m_things.end() && isGroundOrBorder(*next); ++next)
        pass.drawThing(**next, elevation);
    // Drawn between the ground and the bottom items, so that the latter hide these walkers.
    drawWalkingCreatures(pass, true);
    for (; next != m_things.end() && (isGroundOrBorder(*next) || (*next)->isOnBottom()); ++next) {
        if (!isGroundOrBorder(*next))
            pass.drawThing(**next, elevation);
    }

    if (mayHaveAttachments())
        drawAttachedEffect(dest, dest, nullptr, false);
    if (has(HasCommonItem)) {
        // The newest common item comes first in the stack, so going backwards draws it last, on
        // top of the older ones.
        for (auto thing = m_things.rbegin(); thing != m_things.rend(); ++thing) {
            if ((*thing)->isCommonItem())
                pass.drawThing(**thing, elevation);
        }
    }

    for (const std::weak_ptr<Tile>& covered : m_coveredNeighbours) {
        // The list holds weak pointers, so a neighbour that has been released since is passed
        // over.
        if (const TilePtr neighbour = covered.lock()) {
            const DrawPass neighbourPass{view, neighbour->m_lastDrawDest, drawFlags};
            // The creatures are raised by this tile's elevation, not by their own tile's, since
            // they appear on top of the corpse.
            neighbour->drawCreatures(neighbourPass, elevation);
            neighbour->drawTop(neighbourPass);
        }
    }
    if (m_drawsOwnCreatures) {
        drawCreatures(pass, elevation);
        drawTop(pass);
    }

    if (mayHaveAttachments()) {
        drawAttachedEffect(dest, dest, nullptr, true);
        drawAttachedParticlesEffect(dest);
    }
}

void Tile::drawLight(const MapPosInfo& view, const Point& dest, LightSink* lights)
{
    const DrawPass pass{view, dest, Qvn::DrawLights, lights};
    int elevation = 0;
    for (const ThingPtr& thing : m_things) {
        if (thing->isCreature())
            continue;
        pass.drawThing(*thing, elevation);
        // Not a second raise: drawThing returns early in a light pass without changing the
        // elevation.
        elevation = raisedBy(*thing, elevation);
    }

    drawCreatures(pass, elevation);
    for (const EffectPtr& effect : m_effects)
        effect->draw(pass.raisedDest(elevation), false, lights);
    if (mayHaveAttachments())
        drawAttachedLightEffect(dest, lights);
}

// Splits the walkers in two groups, so that the two calls made by Tile::draw show each of them
// once. A creature going north-east is under the items of a tile that is not its destination, and
// over those of the tile it steps onto.
void Tile::drawWalkingCreatures(const DrawPass& pass, bool underItems) const
{
    for (const CreaturePtr& creature : m_walkingCreatures) {
        // These two diagonals cut the corner of a tile whose walls must hide the creature.
        const Qvn::Direction direction = creature->getDirection();
        const bool cutsCorner = (direction == Qvn::NorthEast || direction == Qvn::SouthWest) &&
                                creature->getLastStepToPosition() != m_position;
        if (cutsCorner == underItems)
            pass.drawWalker(*creature, m_position);
    }
}

void Tile::drawCreatures(const DrawPass& pass, int elevation) const
{
    bool playerDrawn = false;
    if (hasCreatures()) {
        for (const ThingPtr& thing : m_things) {
            if (!thing->isCreature())
                continue;
            auto& creature = static_cast<Creature&>(*thing);
            // Walkers are drawn from their own list below. The local player is left out while its
            // position names another tile, which draws it instead.
            if (creature.isWalking() || (creature.isLocalPlayer() && creature.getPosition() != m_position))
                continue;
            playerDrawn = playerDrawn || creature.isLocalPlayer();
            pass.drawThing(creature, elevation);
            if (!pass.isLightPass())
                creature.drawInformation(pass.view, pass.dest, pass.flags);
        }
    }
    drawWalkingCreatures(pass, false);

    // After a predicted step the player shows here while another tile still holds it.
    const auto& player = g_game.getLocalPlayer();
    if (!playerDrawn && player && !player->isWalking() && player->getPosition() == m_position)
        pass.drawThing(*player, elevation);
}

// Starts again at elevation 0, so effects and top items do not rise with the things below them.
// The reduced flags and the null light sink keep lights out of this pass.
void Tile::drawTop(const DrawPass& pass) const
{
    const DrawPass topPass{pass.view, pass.dest, pass.flags & Qvn::DrawThings, nullptr, pass.scale};
    int elevation = 0;
    for (const EffectPtr& effect : m_effects)
        topPass.drawThing(*effect, elevation);
    if (!has(HasTopItem))
        return;
    for (const ThingPtr& thing : m_things) {
        if (thing->isOnTop())
            topPass.drawThing(*thing, elevation);
    }
}

// Resets this tile's own claim first, so tiles with lower x and y must be collected before this
// one; done later, they would undo the claims made here. They also draw their own creatures again
// only after their own call.
void Tile::collectCoveredNeighbours()
{
    m_drawsOwnCreatures = true;
    m_coveredNeighbours.clear();
    if (!has(LyingCorpse))
        return;

    // The largest width and height among the corpses, less the tile itself: one of 2 by 2 gives an
    // overhang of 1 and 1, hence three neighbours.
    Point overhang;
    for (const ThingPtr& thing : m_things) {
        if (thing->isLyingCorpse())
            overhang = {std::max(overhang.x, thing->getWidth() - 1), std::max(overhang.y, thing->getHeight() - 1)};
    }

    for (int dx = -overhang.x; dx <= 0; ++dx) {
        for (int dy = -overhang.y; dy <= 0; ++dy) {
            const TilePtr& neighbour = g_map.getTile(m_position.translated(dx, dy));
            if (neighbour && (dx != 0 || dy != 0)) {
                neighbour->m_drawsOwnCreatures = false;
                m_coveredNeighbours.push_back(neighbour);
            }
        }
    }
}
