#pragma once

#include "client/assets/position.h"
#include "framework/ui/layout/anchor_layout.h"
#include "framework/ui/widget.h"

/// The layout that a minimap gives itself. Anchors to map positions work in any anchor layout; this class is what
/// scripts see.
class UIMapAnchorLayout final : public UIAnchorLayout {
public:
    using UIAnchorLayout::UIAnchorLayout;
};

/// Shows the explored map, or ready-made pictures of it, around a position. Children can be anchored to positions.
class UIMinimap final : public UIWidget {
public:
    void drawSelf(DrawPoolType pool) override;

    /// A cell is two to the power of the zoom pixels wide. False outside the limits.
    bool setZoom(int8_t zoom) { return changeZoom(zoom); }
    bool zoomIn() { return changeZoom(m_zoom + 1); }
    bool zoomOut() { return changeZoom(m_zoom - 1); }
    int8_t getZoom() const { return m_zoom; }
    float getScale() const;
    /// The limits hold for later changes only.
    void setMinZoom(int8_t zoom) { m_minZoom = zoom; }
    void setMaxZoom(int8_t zoom) { m_maxZoom = zoom; }
    int8_t getMinZoom() const { return m_minZoom; }
    int8_t getMaxZoom() const { return m_maxZoom; }

    void setCameraPosition(const Position& position);
    Position getCameraPosition() const { return m_cameraPosition; }
    bool floorUp() { return changeFloor(-1); }
    bool floorDown() { return changeFloor(1); }

    /// Each of these two applies where the floor has such pictures; the satellite's come first.
    void setSatelliteMode(bool enabled) { changeLook(m_satelliteMode, enabled); }
    void setUseStaticMinimap(bool enabled) { changeLook(m_useStaticMinimap, enabled); }
    bool isSatelliteMode() const { return m_satelliteMode; }
    bool isUseStaticMinimap() const { return m_useStaticMinimap; }
    void setFloorSeparatorOpacity(float opacity);
    float getFloorSeparatorOpacity() const { return m_floorSeparatorOpacity; }

    Point getTilePoint(const Position& position) const;
    /// A square around the cell, of a sprite's size times the scale; empty on another floor.
    Rect getTileRect(const Position& position) const;
    Position getTilePosition(const Point& point) const;

    /// These do nothing without an anchor layout, which the minimap has from its first child or its first drawing on.
    void anchorPosition(const UIWidgetPtr& widget, Fw::AnchorEdge anchoredEdge, const Position& position,
                        Fw::AnchorEdge hookedEdge);
    void fillPosition(const UIWidgetPtr& widget, const Position& position);
    void centerInPosition(const UIWidgetPtr& widget, const Position& position);

protected:
    void onStyleApply(std::string_view styleName, const QVMLNodePtr& styleNode) override;

private:
    bool changeZoom(int zoom);
    bool changeFloor(int step);
    void moveAnchoredChildren();

    template<class T>
    static void changeLook(T& setting, T value)
    {
        if (setting != value)
            setAndRepaint(setting, value);
    }

    Position m_cameraPosition;
    int8_t m_zoom = 0;
    int8_t m_minZoom = -5;
    int8_t m_maxZoom = 5;
    bool m_satelliteMode = false;
    bool m_useStaticMinimap = false;
    float m_floorSeparatorOpacity = 1.0F;
};
