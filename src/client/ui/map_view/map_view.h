#pragma once

#include "client/map/map_observer.h"
#include "client/things/map_pos_info.h"
#include "client/ui/map_view/light_view.h"
#include "client/ui/map_view/map_geometry.h"
#include "client/ui/map_view/visible_floors.h"
#include "client/ui/map_view/visible_tiles.h"
#include "framework/graphics/declarations.h"

#include <string_view>

class MapShader;

namespace Qvn {

enum AntialiasingMode : uint8_t {
    ANTIALIASING_OFF,
    ANTIALIASING_SMOOTH,
    /// Smooth, from a picture of twice the size.
    ANTIALIASING_SMOOTH_DOUBLE,
};

} // namespace Qvn

/// Turns the map into what one map widget shows. It observes the map for as long as it lives. All views share the map
/// and light pools; the one that changed them last wins.
///
/// Logic thread only. Nothing that is posted or recorded refers to the view, so it may change or go at any time.
class MapView final : public MapObserver {
public:
    MapView();
    ~MapView();
    MapView(const MapView&) = delete;
    MapView& operator=(const MapView&) = delete;

    // Geometry: map_view.cpp

    /// False, with nothing changed, for a size that is refused. `force` applies the present size anew.
    bool setVisibleDimension(const Size& dimension, bool force = false);
    Size getVisibleDimension() const { return m_geometry.visibleDimension; }
    const MapGeometry& getGeometry() const { return m_geometry; }
    /// Refuses sizes beyond what the server describes.
    void setLimitVisibleDimension(bool limit) { m_limitVisibleDimension = limit; }
    bool isLimitedVisibleDimension() const { return m_limitVisibleDimension; }
    /// Draws the tiles at the picture's edge without asking whether they show.
    void setDrawViewportEdge(bool draw);
    /// A view that is wider than what the server describes does so unasked.
    bool isDrawingViewportEdge() const { return m_drawViewportEdgeActive; }
    void setAntiAliasingMode(Qvn::AntialiasingMode mode);

    // The camera and the floors: map_view.cpp

    /// With null the camera stays where it is; one that is nowhere yet goes to the map's centre.
    void followCreature(const CreaturePtr& creature);
    CreaturePtr getFollowingCreature() const { return m_followingCreature; }
    void setCameraPosition(const Position& position);
    Position getCameraPosition() const;
    /// Scrolls a camera that follows nobody, in sprite pixels.
    void movePixels(int x, int y);
    /// On the camera's floor, and in view without a step.
    bool isInRange(const Position& position) const;
    std::vector<CreaturePtr> getSpectators(bool multiFloor) const;
    std::vector<CreaturePtr> getSightSpectators(bool multiFloor) const;

    void lockVisibleFloor(int floor);
    void unlockVisibleFloor() { lockVisibleFloor(Position::invalidFloor); }
    void setFloorViewMode(Qvn::FloorViewMode mode);
    Qvn::FloorViewMode getFloorViewMode() const { return m_floors.getMode(); }
    void setFloorFading(uint16_t millis);

    /// Once a turn, before any pass: catches up with the camera, with `rect` on the screen and with the map.
    void preLoad(const Rect& rect);
    /// As of the last `preLoad`.
    const MapPosInfo& getPosInfo() const { return m_posInfo; }
    const VisibleFloors& getVisibleFloors() const { return m_floors; }
    const VisibleTiles& getVisibleTiles() const { return m_tiles; }
    void updateVisibleTiles();

    // The mouse: map_view_pointer.cpp. Points are those of the interface.

    /// On the camera's floor; invalid outside the map.
    Position getPosition(const Point& point) const;
    /// The tile that a click on this position means.
    TilePtr getTopTile(const Position& position) const;
    /// Moves the highlight and chooses the cursor.
    void hover(const Position& position);
    /// For the position that the mouse was last seen over.
    void updateMouseCursor() const;
    void resetMouseCursor() const;
    void setCursorAnimations(bool animate) { m_cursorAnimations = animate; }
    void setDrawHighlightTarget(bool draw);
    /// The empty path removes it.
    void setCrosshairTexture(const std::string& path);

    // The map pass and the texts: map_view_drawing.cpp. The passes record into the current pool.

    void drawFloor(bool hovered);
    /// Has the map pool drawn through this view's shader.
    void registerEvents() const;
    void drawForeground(const Rect& rect) const;
    void setDrawNames(bool draw) { setDrawFlag(Qvn::DrawNames, draw); }
    void setDrawHealthBars(bool draw) { setDrawFlag(Qvn::DrawBars, draw); }
    void setDrawManaBar(bool draw) { setDrawFlag(Qvn::DrawManaBar, draw); }
    void setDrawHarmony(bool draw) { setDrawFlag(Qvn::DrawHarmony, draw); }
    bool isDrawingNames() const { return (m_drawFlags & Qvn::DrawNames) != 0; }
    bool isDrawingHealthBars() const { return (m_drawFlags & Qvn::DrawBars) != 0; }
    bool isDrawingManaBar() const { return (m_drawFlags & Qvn::DrawManaBar) != 0; }
    /// The opacity of the shadow over the floor below the camera.
    void setShadowFloorIntensity(float intensity);
    void clearTiles() { m_foregroundTiles.clear(); }

    /// An unknown name stands for no shader. The switch begins in the main thread's next turn; times are seconds.
    void setShader(std::string_view name, float fadeIn, float fadeOut);
    PainterShaderProgramPtr getShader() const;
    PainterShaderProgramPtr getNextShader() const;
    bool isSwitchingShader() const;

    // Light: map_view_light.cpp

    void drawLights();
    void updateLight();
    void setDrawLights(bool draw);
    /// False by day.
    bool isDrawingLights() const { return m_drawLights && m_lightView.isDark(); }
    /// From 0 to 1.
    void setMinimumAmbientLight(float intensity);
    float getMinimumAmbientLight() const { return m_minimumAmbientLight; }

    // The map's notices

    void onVisibleTilesChange() override { m_updateVisibleTilesRequested = true; }
    void onTileUpdate(const Position& position) override;
    void onCoveringChange() override { m_resetCoveredCache = true; }
    void onCameraMove() override { m_rectUpdateRequested = true; }
    void onShiftKeyState(bool held) override;
    void onWorldReset() override;
    void onWorldLightChange() override { updateLight(); }
    void onMapShaderChange(std::string_view name) override { setShader(name, 0.0F, 0.0F); }
    void setGameView(bool gameView) { m_gameView = gameView; }
    bool isGameView() const override { return m_gameView; }
    void addTileWithTexts(const TilePtr& tile) override;
    void removeTileWithTexts(const TilePtr& tile) override;

private:
    struct PendingTile {
        Tile* tile;
        int drawFlags;
    };

    bool updateGeometry(const Size& dimension);
    void updateViewportEdge();
    void updateRect(const Rect& rect);
    Rect calcSourceRect(const Size& destination) const;
    Point toPicture(const Position& position) const { return m_geometry.toPicture(position, m_posInfo.camera); }

    /// False while the mouse is off the map.
    bool followMouse(bool hovered);
    void setHighlightPosition(const Position& position);
    void clearHighlightTile();

    void setDrawFlag(Qvn::DrawFlags flag, bool on) { m_drawFlags = on ? m_drawFlags | flag : m_drawFlags & ~flag; }
    void drawTiles(int floor);
    void drawPendingTiles(const std::optional<Position>& seeThroughCenter);
    /// Where the camera's cell lies on a translucent floor; nothing for any other floor.
    std::optional<Position> getSeeThroughCenter(int floor) const;
    static bool isNear(const Position& position, const Position& seeThroughCenter);
    void resizeLightView();

    MapGeometry m_geometry;
    MapPosInfo m_posInfo;
    Qvn::AntialiasingMode m_antiAliasingMode = Qvn::ANTIALIASING_OFF;
    bool m_limitVisibleDimension = false;
    bool m_drawViewportEdge = false;
    bool m_drawViewportEdgeActive = false;
    bool m_rectUpdateRequested = false;

    CreaturePtr m_followingCreature;
    Position m_customCameraPosition;
    /// What `movePixels` has left over below a whole cell.
    Point m_moveOffset;

    VisibleFloors m_floors;
    VisibleTiles m_tiles;
    bool m_updateVisibleTilesRequested = false;
    bool m_resetCoveredCache = false;

    Position m_mousePosition;
    Position m_highlightPosition;
    TilePtr m_highlightedTile;
    TexturePtr m_crosshairTexture;
    bool m_drawHighlightTarget = false;
    /// While Shift is held.
    bool m_highlightTopTile = false;
    bool m_wasHovered = false;
    bool m_cursorAnimations = true;

    int m_drawFlags = Qvn::DrawThings | Qvn::DrawCreatureInformation;
    float m_shadowFloorIntensity = 0.0F;
    std::vector<PendingTile> m_pendingTiles;
    std::vector<TilePtr> m_foregroundTiles;
    bool m_gameView = false;
    std::shared_ptr<MapShader> m_shader;

    LightView m_lightView;
    bool m_drawLights = true;
    float m_minimumAmbientLight = 0.0F;
};
