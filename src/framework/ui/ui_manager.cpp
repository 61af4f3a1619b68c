/*
 * Creates and tears down the root widget, records the interface for drawing, and reacts to what
 * widgets report. `init` has to set the root before it resets the receivers, since both fall back
 * to it. A destroyed widget hands its grabs back to the root, ends its press or drag, and has the
 * hover worked out again.
 */
#include "framework/ui/ui_manager.h"

#include "framework/core/stats.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/graphics.h"
#include "framework/script/module_manager.h"
#include "framework/ui/widget.h"
#include "framework/window/platform_window.h"

UIManager g_ui;

void UIManager::init()
{
    m_rootWidget = std::make_shared<UIWidget>();
    m_rootWidget->setPositionType(PositionType::Relative);
    m_rootWidget->setId("root");
    CensusWidget::setCensusRoot(m_rootWidget.get());
    resetMouseReceiver();
    resetKeyboardReceiver();
}

void UIManager::terminate()
{
    // The tree goes first, while the members still stand, because each widget torn down calls
    // `onWidgetDestroy` here. Only then does a fresh manager replace them.
    if (const UIWidgetPtr root = m_rootWidget; root && !root->isDestroyed())
        root->destroy();
    *this = {};
}

void UIManager::render(DrawPoolType pool) const
{
    if (!m_rootWidget)
        return;
    // The rect is copied because a script reached while drawing may move the root.
    const auto draw = [this, pool] { m_rootWidget->draw(Rect(m_rootWidget->getRect()), pool); };
    g_drawPool.preDraw(pool, draw, {}, Rect(0, 0, g_graphics.getViewportSize()));
}

void UIManager::onWidgetVisibilityChange(const UIWidget& widget)
{
    if (!widget.containsPoint(g_window.getMousePosition()))
        return;
    updateHoveredWidget();
    updateHoveredText();
}

void UIManager::onWidgetDestroy(const UIWidgetPtr& widget)
{
    const StatsTimer timer(StatsMain, "UIManager::onWidgetDestroy", widget->getId());
    if (widget == m_keyboardReceiver)
        resetKeyboardReceiver();
    if (widget == m_mouseReceiver)
        resetMouseReceiver();
    if (widget == m_hoveredWidget) {
        updateHoveredWidget();
        updateHoveredText();
    }
    if (widget == m_pressedWidget)
        m_pressedWidget = nullptr;
    if (widget == m_draggingWidget)
        endDrag({});
    std::erase(m_pressedHtmlWidgets, widget);
    std::erase(m_hoveredHtmlWidgets, widget);

    if (g_modules.isAutoReloadEnabled() && m_rootWidget && widget != m_rootWidget)
        m_leakCheck.watch(widget);
}
