#pragma once

#include "framework/app/application_client.h"

#include <memory>

class UIMap;

/// The game's side of the program: it starts and ends the client's singletons, and has the world drawn.
class Client final : public ApplicationClient {
public:
    /// Needs the application's script engine and framework tables.
    static void registerLuaFunctions();

    /// After the application's start-up and before the first script: the script interface, then the singletons.
    void init() override;
    /// After the loops have ended.
    void terminate() override;
    void collectUnusedTextures() override;

    // Drawing: client_drawing.cpp

    bool isOnline() const override;
    void preLoad() override;
    bool canDraw(DrawPoolType type) const override;
    void draw(DrawPoolType type) override;
    bool isForcingAsyncTextures() const override;
    void onLoadingAsyncTextureChange(bool enabled) override;
    /// Saves the visible cells of the map's picture; the default name is "screenshot_map.png".
    void doMapScreenshot(const std::string& file) override;

    /// The map widget with the id "gameMapPanel", from the first frame of a game until its end or the widget's.
    const std::shared_ptr<UIMap>& getMapWidget() const { return m_mapWidget; }
    /// Both go to the map widget; nothing is remembered without one.
    void setDrawViewportEdge(bool draw) const;
    bool isDrawingViewportEdge() const;

private:
    void setMapWidget(std::shared_ptr<UIMap> widget);
    void forgetLostMapWidget();

    std::shared_ptr<UIMap> m_mapWidget;
};

extern Client g_client;
