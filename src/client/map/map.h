#pragma once

#include "client/assets/light.h"
#include "client/map/path_finding.h"
#include "client/map/tile_grid.h"
#include "client/things/aware_range.h"
#include "framework/util/color.h"
#include "framework/util/size.h"

#include <memory>
#include <string_view>

class AnimatedText;
class MapObserver;
class MapSoundObserver;
struct MapProjection;

using AnimatedTextPtr = std::shared_ptr<AnimatedText>;

/// Both ends included.
struct FloorRange {
    int first = 0;
    int last = 0;
};

/// The part of the world that the server has shown us. Logic thread only.
///
/// Adding and removing things runs script handlers, which may change the map in any way: hold your own pointer to a
/// tile or thing across such a call, and walk a copy of any list.
class Map {
public:
    // Life cycle, views and settings: map.cpp

    /// After the game configuration is loaded.
    void init();
    void terminate();
    void clean();
    /// Drops the session's world: creatures, attached widgets, missiles, tiles and texts.
    void cleanDynamicThings();

    /// Not owned: a view removes itself before it is destroyed.
    void addMapView(MapObserver* view);
    void removeMapView(MapObserver* view);
    const std::vector<MapObserver*>& getMapViews() const { return m_views; }
    /// Null while the game screen has none.
    MapObserver* getGameView() const;
    void setSoundObserver(MapSoundObserver* observer) { m_soundObserver = observer; }
    void requestVisibleTilesCacheUpdate() const;
    /// Views forget a highlighted tile there and look at their visible tiles again.
    void notifyTileUpdate(const Position& position) const;

    void setLight(const Light& light) { m_light = light; }
    Light getLight() const { return m_light; }
    /// The size is only kept for scripts.
    void setWidth(uint16_t width) { m_width = width; }
    void setHeight(uint16_t height) { m_height = height; }
    Size getSize() const { return {m_width, m_height}; }
    /// Whether effects may play where there is no ground.
    void setFloatingEffect(bool allowed) { m_floatingEffect = allowed; }
    bool isDrawingFloatingEffects() const { return m_floatingEffect; }
    void beginGhostMode(float opacity);
    void endGhostMode() { beginGhostMode(1.0F); }

    // Tiles, things and creatures: map_things.cpp

    /// Null where there is none. The reference lasts until the map changes.
    const TilePtr& getTile(const Position& position) const { return m_tiles.find(position); }
    /// Both give null for what is no map position.
    TilePtr getOrCreateTile(const Position& position);
    TilePtr createTile(const Position& position) { return m_tiles.create(position); }
    /// A negative floor stands for all.
    std::vector<TilePtr> getTiles(int8_t floor = -1) const;
    const TileGrid& getTileGrid() const { return m_tiles; }
    void cleanTile(const Position& position);
    int getMinimapColor(const Position& position) const;

    /// `stackPos` is that of Tile::addThing.
    void addThing(const ThingPtr& thing, const Position& position, int16_t stackPos = -1);
    ThingPtr getThing(const Position& position, int16_t stackPos) const;
    bool removeThing(const ThingPtr& thing);
    bool removeThingByPos(const Position& position, int16_t stackPos);
    /// For a creature, the item on top of its tile takes the colour.
    void colorizeThing(const ThingPtr& thing, Color color);
    void removeThingColor(const ThingPtr& thing) { colorizeThing(thing, Color::white); }
    /// The first such item of each tile, until `maximum` items have been counted.
    std::unordered_map<Position, ItemPtr> findItemsById(uint16_t id, uint32_t maximum) const;
    /// Empty for a floor that does not exist.
    const std::vector<MissilePtr>& getFloorMissiles(int floor) const;

    /// Known creatures need not stand on a tile. One that has the same id is replaced.
    void addCreature(const CreaturePtr& creature);
    CreaturePtr getCreatureById(uint32_t id) const;
    /// Forgets the creature, but leaves it on its tile.
    void removeCreatureById(uint32_t id);
    std::vector<CreaturePtr> getCreatures() const;

    // The aware area: map_awareness.cpp. Every change of it drops what falls outside.

    void setCentralPosition(const Position& position);
    Position getCentralPosition() const { return m_centralPosition; }
    void setAwareRange(const AwareRange& range);
    /// Back to the configured viewport.
    void resetAwareRange();
    AwareRange getAwareRange() const { return m_awareRange; }
    /// The floors that the server describes for the present centre.
    FloorRange getAwareFloors() const;
    bool isAwareOfPosition(const Position& position) const;
    /// For any range but the map's own, every floor counts.
    bool isAwareOfPosition(const Position& position, const AwareRange& range) const;
    void removeUnawareThings();

    // Spectators and sight: spectators.cpp, line_of_sight.cpp

    /// `multiFloor` takes the aware floors of the map's centre, wherever `center` is.
    std::vector<CreaturePtr> getSpectators(const Position& center, bool multiFloor) const;
    std::vector<CreaturePtr> getSpectatorsInRange(const Position& center, bool multiFloor, int xRange,
                                                  int yRange) const;
    std::vector<CreaturePtr> getSpectatorsInRangeEx(const Position& center, bool multiFloor, int left, int right,
                                                    int top, int bottom) const;
    /// Rows of cells: "+" and "1" count, "-" and "0" do not, and "N", "E", "S", "W" count for that direction.
    std::vector<CreaturePtr> getSpectatorsByPattern(const Position& center, const std::string& pattern,
                                                    Qvn::Direction direction) const;
    /// Not symmetric.
    bool isSightClear(const Position& from, const Position& to) const;
    bool isLookPossible(const Position& position) const;

    // Searches on one floor: the files in paths/

    /// `maxComplexity` bounds the positions visited; `flags` is a mask of Qvn::PathFindFlags.
    std::tuple<std::vector<Qvn::Direction>, Qvn::PathFindResult> findPath(const Position& start, const Position& goal,
                                                                          int maxComplexity, int flags) const;
    /// Searches on the thread pool. The callback runs, and is destroyed, on the logic thread in a later turn.
    void findPathAsync(const Position& start, const Position& goal, PathFindCallback callback) const;
    /// Throws stdext::cast_exception for a malformed position among the options.
    ReachablePositions findEveryPath(const Position& start, int maxSteps, const ReachOptionTexts& options) const;

    // Texts: map_texts.cpp. Adding and expiry take effect when g_mapTextDispatcher is polled.

    void addStaticText(const StaticTextPtr& text, const Position& position);
    void addAnimatedText(const AnimatedTextPtr& text, const Position& position);
    void removeStaticText(const StaticTextPtr& text);
    void removeAnimatedText(const AnimatedTextPtr& text);
    void cleanTexts();
    const std::vector<StaticTextPtr>& getStaticTexts() const { return m_staticTexts; }
    const std::vector<AnimatedTextPtr>& getAnimatedTexts() const { return m_animatedTexts; }

    // Widgets that follow a thing or tile: map_widgets.cpp

    bool isWidgetAttached(const UIWidgetPtr& widget) const { return m_attachedWidgets.contains(widget); }
    /// A widget keeps its first object.
    void addAttachedWidgetToObject(const UIWidgetPtr& widget, const AttachableObjectPtr& object);
    /// Destroys the widget, if it was attached.
    bool removeAttachedWidgetFromObject(const UIWidgetPtr& widget);
    /// Once a frame.
    void updateAttachedWidgets(const MapProjection& view);

private:
    void notifyVisibleTilesChange() const;
    void notifyItemsChange(const TilePtr& tile) const;
    bool removeMissile(const Thing& missile);
    bool removeUnawareTiles();
    void forceLocalPlayerToCenter();
    void insertStaticText(const StaticTextPtr& text, const Position& position);
    void insertAnimatedText(const AnimatedTextPtr& text, const Position& position);
    /// Posts the removal of the static texts that are no speech and stand where `isObsolete` says.
    void purgeLabels(std::function<bool(const Position&)> isObsolete);
    void destroyAttachedWidgets();

    TileGrid m_tiles;
    std::vector<std::vector<MissilePtr>> m_missilesByFloor;
    std::unordered_map<uint32_t, CreaturePtr> m_knownCreatures;
    std::vector<StaticTextPtr> m_staticTexts;
    std::vector<AnimatedTextPtr> m_animatedTexts;
    /// Posted, but not yet inserted.
    int m_pendingStaticTexts = 0;
    std::unordered_map<UIWidgetPtr, AttachableObjectPtr> m_attachedWidgets;

    std::vector<MapObserver*> m_views;
    MapSoundObserver* m_soundObserver = nullptr;
    /// Alive while the window holds the map's key listener. A window forgets its listeners when it terminates, and the
    /// map listens to the next one when it starts again, but never twice to the same one.
    std::weak_ptr<void> m_keyListener;

    Position m_centralPosition;
    AwareRange m_awareRange;
    Light m_light;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    bool m_floatingEffect = true;
};

extern Map g_map;
