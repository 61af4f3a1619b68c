#pragma once

#include "client/ui/map_view/map_view.h"
#include "framework/core/timer.h"
#include "framework/ui/widget.h"

/// Shows the world. It fits a map view into its padding rect and leaves a hole in the interface there, through which
/// the pools below show. Only the game's map widget is ever asked to record those pools.
class UIMap final : public UIWidget {
public:
    UIMap();

    MapView& getView() { return m_view; }
    const MapView& getView() const { return m_view; }

    /// Once a turn, before any pool is recorded.
    void preLoad();
    /// Records one frame of a pool of the world. The creatures' information comes with the map.
    void drawPool(DrawPoolType pool);
    void drawSelf(DrawPoolType pool) override;

    /// The zoom is the number of rows shown, before it is made odd. Always false, and fires no "onZoomChange".
    bool setZoom(int zoom);
    bool zoomIn();
    bool zoomOut();
    int getZoom() const { return m_zoom; }
    void setMaxZoomIn(int zoom) { m_maxZoomIn = static_cast<uint16_t>(zoom); }
    void setMaxZoomOut(int zoom) { m_maxZoomOut = static_cast<uint16_t>(zoom); }
    int getMaxZoomIn() const { return m_maxZoomIn; }
    int getMaxZoomOut() const { return m_maxZoomOut; }

    /// A size that the view takes also sets the aspect ratio.
    void setVisibleDimension(const Size& dimension);
    void setKeepAspectRatio(bool keep);
    bool isKeepAspectRatioEnabled() const { return m_keepAspectRatio; }
    /// Without a kept aspect ratio, a wider widget crops the view rather than showing more columns.
    void setLimitVisibleRange(bool limit);
    bool isLimitVisibleRangeEnabled() const { return m_limitVisibleRange; }
    void setLimitVisibleDimension(bool limit);
    void setDrawViewportEdge(bool draw);

    const Rect& getMapRect() const { return m_mapRect; }
    TilePtr getTile(const Point& point) const { return m_view.getTopTile(m_view.getPosition(point)); }
    /// The top left corner of a cell in the interface; (0, 0) for one that is not in range.
    Point getTilePoint(const Position& position) const;
    Rect getTileRect(const Position& position) const;

    void onGeometryChange(const Rect& oldRect, const Rect& newRect) override;
    void onHoverChange(bool hovered) override;
    bool onMouseMove(Point mousePos, Point mouseMoved) override;

protected:
    void onStyleApply(std::string_view styleName, const QVMLNodePtr& styleNode) override;

private:
    void drawMapPool();
    bool stepZoom(int direction, int room);
    void updateVisibleDimension(bool force = false);
    void updateMapRect();
    bool isShown(const Position& position) const { return position.isMapPosition() && m_view.isInRange(position); }

    MapView m_view;
    Timer m_cursorTimer;
    Rect m_mapRect{0, 0, 1, 1};
    /// In pixels of the window.
    Rect m_scaledMapRect;
    Color m_clearColor = Color::alpha;
    float m_aspectRatio;
    bool m_keepAspectRatio = true;
    bool m_limitVisibleRange = false;
    uint16_t m_maxZoomIn = 3;
    uint16_t m_maxZoomOut = 513;
    uint16_t m_zoom;
};

using UIMapPtr = std::shared_ptr<UIMap>;
