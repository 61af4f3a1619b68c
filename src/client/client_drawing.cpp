// The client's side of the logic loop: which pools are recorded, and by whom.
#include "client/client.h"

#include "client/assets/game_version.h"
#include "client/assets/sprite_manager.h"
#include "client/game/game.h"
#include "client/things/attachable_object.h"
#include "client/ui/map_widget.h"
#include "framework/graphics/draw/draw_pool.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/gl/frame_buffer.h"
#include "framework/ui/ui_manager.h"

namespace {

/// The cells of the map's picture that are never shown.
constexpr int screenshotMarginCells = 3;

// Null without a root widget, without a child of that id, or when that child is not a UIMap.
UIMapPtr findMapWidget()
{
    const UIWidgetPtr& root = g_ui.getRootWidget();
    return root ? std::dynamic_pointer_cast<UIMap>(root->recursiveGetChildById("gameMapPanel")) : nullptr;
}

} // namespace

bool Client::isOnline() const
{
    return g_game.isOnline();
}

void Client::preLoad()
{
    forgetLostMapWidget();
    // The copy keeps the widget alive through the call, even if m_mapWidget is reset meanwhile.
    if (const UIMapPtr widget = m_mapWidget)
        widget->preLoad();
}

// MAP must not ask for a map widget: draw looks for one only in that pool's turn, so such a
// condition would keep it from ever being found.
bool Client::canDraw(DrawPoolType type) const
{
    switch (type) {
    case DrawPoolType::MAP: return isOnline();
    case DrawPoolType::CREATURE_INFORMATION:
    case DrawPoolType::FOREGROUND_MAP: return isOnline() && g_drawPool.get(type)->canRepaint();
    case DrawPoolType::LIGHT: return isOnline() && m_mapWidget && m_mapWidget->getView().isDrawingLights();
    default: return ApplicationClient::canDraw(type);
    }
}

void Client::draw(DrawPoolType type)
{
    ApplicationClient::draw(type);
    forgetLostMapWidget();
    // Runs again at each MAP turn until the widget exists. Pools drawn before that have no widget
    // to draw.
    if (type == DrawPoolType::MAP && !m_mapWidget && isOnline()) {
        setMapWidget(findMapWidget());
        // This turn's preparation had no widget yet.
        preLoad();
    }
    if (const UIMapPtr widget = m_mapWidget)
        widget->drawPool(type);
}

void Client::forgetLostMapWidget()
{
    if (m_mapWidget && (m_mapWidget->isDestroyed() || !isOnline()))
        setMapWidget(nullptr);
}

// The old view leaves game mode before the new one enters it, so passing the current widget again
// still ends with the mode on.
void Client::setMapWidget(UIMapPtr widget)
{
    if (m_mapWidget)
        m_mapWidget->getView().setGameView(false);
    if (widget)
        widget->getView().setGameView(true);
    // Must come before the move, which leaves `widget` empty.
    AttachableObject::setWidgetHost(widget);
    m_mapWidget = std::move(widget);
}

void Client::setDrawViewportEdge(bool draw) const
{
    if (const UIMapPtr widget = m_mapWidget)
        widget->setDrawViewportEdge(draw);
}

bool Client::isDrawingViewportEdge() const
{
    return m_mapWidget && m_mapWidget->getView().isDrawingViewportEdge();
}

bool Client::isForcingAsyncTextures() const
{
    return isUsingProtobuf();
}

void Client::onLoadingAsyncTextureChange(bool /*enabled*/)
{
    g_sprites.reload();
}

void Client::doMapScreenshot(const std::string& file)
{
    if (!m_mapWidget)
        return;
    // The margin is in pixels of the frame buffer: with a tile size of 32, 3 cells make 96.
    const auto margin = static_cast<uint16_t>(screenshotMarginCells * m_mapWidget->getView().getGeometry().tileSize);
    g_drawPool.get(DrawPoolType::MAP)
        ->getFrameBuffer()
        ->doScreenshot(file.empty() ? "screenshot_map.png" : file, margin, margin);
}
