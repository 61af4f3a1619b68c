#pragma once

#include "client/assets/position.h"
#include "client/things/attachable_object.h"
#include "client/things/aware_range.h"
#include "framework/util/color.h"

#include <bitset>

enum class TileSelectType : uint8_t {
    None,
    /// Marks the thing that is worth looking at, if there is one.
    Plain,
    /// Marks whatever lies on top.
    TopTile,
};

/// One cell of the world. The server addresses things by their index in its stack, so that order is part of the
/// protocol: ground, borders, bottom items, top items, creatures, and the common items with the newest first.
/// Always owned by a shared pointer; logic thread only.
class Tile final : public AttachableObject {
public:
    /// Stack positions that go by priority: in the usual place, or after all things of the same priority.
    static constexpr int automaticStackPos = -1;
    static constexpr int appendStackPos = -2;

    explicit Tile(const Position& position) : m_position(position) {}

    bool isTile() const override { return true; }
    Position getPosition() const { return m_position; }

    // Contents: tile.cpp, tile_effects.cpp

    /// Any negative `stackPos`, and 255, go by priority. Effects are kept beside the stack.
    void addThing(const ThingPtr& thing, int stackPos = automaticStackPos);
    bool removeThing(const ThingPtr& thing);
    /// Empties the stack. Effects, walking creatures, texts and the fill stay.
    void clean();
    void addWalkingCreature(const CreaturePtr& creature);
    void removeWalkingCreature(const CreaturePtr& creature);
    /// From the stack alone.
    void recomputeFlags();

    // Queries: tile_queries.cpp

    ThingPtr getThing(int stackPos) const;
    const std::vector<ThingPtr>& getThings() const { return m_things; }
    int getThingCount() const { return static_cast<int>(m_things.size()); }
    int getThingStackPos(const ThingPtr& thing) const;
    std::vector<ItemPtr> getItems() const;
    std::vector<CreaturePtr> getCreatures() const;
    ItemPtr getGround() const;
    const std::vector<CreaturePtr>& getWalkingCreatures() const { return m_walkingCreatures; }
    /// In drawing order.
    const std::vector<EffectPtr>& getEffects() const { return m_effects; }

    ThingPtr getTopThing() const;
    ThingPtr getTopLookThing() const;
    ThingPtr getTopUseThing() const;
    ThingPtr getTopMoveThing() const;
    ThingPtr getTopMultiUseThing() const;
    /// `checkAround` also finds a creature that has only just stepped off this tile.
    CreaturePtr getTopCreature(bool checkAround = false) const;

    bool isEmpty() const { return m_things.empty(); }
    /// Has things, walking creatures, effects or attached effects.
    bool isDrawable() const;
    bool isWalkable(bool ignoreCreatures = false) const;
    bool isPathable() const { return !has(NotPathable); }
    bool isLookPossible() const { return !has(BlocksProjectiles); }
    bool isFullGround() const { return has(FullGround); }
    bool isFullyOpaque() const;
    bool isClickable() const;
    /// Standing or walking ones.
    bool hasCreatures() const { return has(HasCreature); }
    bool hasLight() const { return has(HasLight); }
    bool hasHookSouth() const { return has(HookSouth); }
    bool hasHookEast() const { return has(HookEast); }
    bool hasFloorChange() const;
    /// At least this many items that raise what lies on them.
    bool hasElevation(int count = 1) const { return m_elevatedCount >= count; }
    int getDrawElevation() const { return m_drawElevation; }
    /// 100 without ground.
    int getGroundSpeed() const;
    /// 255 when nothing here has a colour.
    uint8_t getMinimapColorByte() const;
    /// From the local player; a distance of 0 is any.
    bool canShoot(int distance) const;

    // Selection: tile_selection.cpp

    void select(TileSelectType type = TileSelectType::Plain);
    void unselect();
    bool isSelected() const { return m_selection != TileSelectType::None; }
    /// Chooses the thing that a selection marks; false when there is none.
    bool updateSelectionTarget(TileSelectType type = TileSelectType::Plain);

    // Texts: tile_texts.cpp

    void setText(const std::string& text, Color color);
    std::string getText() const;
    /// A countdown in milliseconds.
    void setTimer(int duration, Color color);
    int getTimer() const;
    void drawTexts(const Point& dest);

    // Drawing: tile_drawing.cpp. `drawFlags` is a mask of Qvn::DrawFlags.

    /// Any colour but the fully transparent black is drawn in place of the tile.
    void setFill(Color color) { m_fill = color; }
    void draw(const MapPosInfo& view, const Point& dest, int drawFlags);
    void drawLight(const MapPosInfo& view, const Point& dest, LightSink* lights);
    /// Takes over the creatures and top items of the neighbours on which a large corpse of this tile lies.
    void collectCoveredNeighbours();

    // Visibility: tile_visibility.cpp

    /// At the edge of the view, clears the flags of what cannot reach into it; false when no flag is left.
    bool canRender(int& drawFlags, const Position& camera, const AwareRange& viewRange) const;
    /// By the floors from `firstFloor` down to the one above. Both answers are kept until `resetCache`.
    bool isCovered(int firstFloor);
    bool isCompletelyCovered(int firstFloor, bool resetCache);
    bool isGroundCovering() const;
    bool hasGroundOrBottomThing(bool includeOnBottom) const;

private:
    /// What the things of the tile add up to, so that drawing and searches need not look at each.
    enum Flag : uint8_t {
        FullGround,
        NotWalkable,
        NotPathable,
        BlocksProjectiles,
        LeavesItsCell,
        HasDisplacement,
        HasLight,
        TallThing,
        WideThing,
        VeryTallThing,
        VeryWideThing,
        HookEast,
        HookSouth,
        HasCreature,
        HasCommonItem,
        HasTopItem,
        HasBottomItem,
        CoveringBorder,
        RaisedThing,
        LyingCorpse,
    };

    /// The answers of the two covering tests, by first floor.
    struct CoverCache {
        using Floors = std::bitset<256>;

        Floors coveredKnown;
        Floors covered;
        Floors completelyKnown;
        Floors completely;
    };

    struct Texts {
        StaticTextPtr label;
        StaticTextPtr countdown;
        int64_t countdownEnd = 0;
        /// The game view has been asked to list the tile.
        bool listed = false;
    };

    struct DrawPass;

    bool has(Flag flag) const { return (m_flags >> flag & 1U) != 0; }
    void mark(Flag flag, bool applies) { m_flags |= static_cast<uint32_t>(applies) << flag; }
    void mergeThingFlags(const Thing& thing);
    size_t findStackIndex(const Thing& thing, int stackPos) const;
    void renumberThings();
    void updateDrawElevation();
    /// The elevation of what lies on a thing that lies at `elevation`.
    static int raisedBy(const Thing& thing, int elevation);
    void addEffect(const EffectPtr& effect);
    bool admitEffect(Effect& effect);
    void fireThingEvent(std::string_view event, const ThingPtr& thing);
    const Thing* findGround() const;
    CreaturePtr findDepartingCreature() const;

    Thing* findSelectionTarget(TileSelectType type) const;
    void markSelectionTarget(Color color) const;

    StaticText& showText(StaticTextPtr Texts::*which);
    void unlistTexts();
    void scheduleTextListing(bool listed);

    void drawWalkingCreatures(const DrawPass& pass, bool underItems) const;
    void drawCreatures(const DrawPass& pass, int elevation) const;
    void drawTop(const DrawPass& pass) const;

    bool reachesIntoView(const Position& camera, const AwareRange& viewRange) const;
    bool canBeCoveredFrom(int firstFloor) const;
    CoverCache& coverCache();

    std::vector<ThingPtr> m_things;
    std::vector<CreaturePtr> m_walkingCreatures;
    std::vector<EffectPtr> m_effects;
    std::vector<std::weak_ptr<Tile>> m_coveredNeighbours;
    std::unique_ptr<Texts> m_texts;
    std::unique_ptr<CoverCache> m_coverCache;
    /// One of `m_things`, or null.
    Thing* m_selectionTarget = nullptr;
    Position m_position;
    Point m_lastDrawDest;
    Color m_fill = Color::alpha;
    uint32_t m_flags = 0;
    uint8_t m_drawElevation = 0;
    uint8_t m_elevatedCount = 0;
    TileSelectType m_selection = TileSelectType::None;
    bool m_drawsOwnCreatures = true;
};
