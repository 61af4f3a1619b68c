/*
 * Draws a widget and its subtree into one draw pool, a parent before its children and the children
 * in list order, so later siblings lie on top. The draw method sets up clipping and rotation, lets
 * drawSelf paint the widget's own layers, and hands the visible part down through drawChildren and
 * drawChild, which call draw again. Clip rect, transform, shader and opacity are state of the
 * shared g_drawPool, so whatever a step changes there has to be undone before the next sibling is
 * drawn.
 */
#include "framework/core/event_dispatcher.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/shader/shader_manager.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/widget.h"

#include <algorithm>
#include <numbers>

namespace {

constexpr float invisibleOpacity = 0.003F;
constexpr float radiansPerDegree = std::numbers::pi_v<float> / 180;

// A child that fails this test is skipped together with its whole subtree. On a page a box without
// a valid rect still passes, because it can have children to draw.
bool canShow(const UIWidget& widget)
{
    return widget.isExplicitlyVisible() && widget.getOpacity() > invisibleOpacity &&
           widget.getDisplay() != DisplayType::None && (widget.getRect().isValid() || widget.isOnHtml());
}

/// Unlike `Rect::intersection`, this keeps the place of an HTML widget that has no height or width.
Rect clipEdges(const Rect& rect, const Rect& bounds)
{
    // A child from x 10 to 30 in bounds from 20 to 100 keeps 20 to 30.
    return Rect::fromEdges(std::max(rect.left(), bounds.left()), std::max(rect.top(), bounds.top()),
                           std::min(rect.right(), bounds.right()), std::min(rect.bottom(), bounds.bottom()));
}

/// Opacities are not multiplied: the smallest one on the way down applies.
void drawChild(UIWidget& child, const Rect& visibleRect, DrawPoolType pool, float parentOpacity)
{
    // With 0.5 in force, a child of 0.8 is drawn at 0.5, not at 0.4, and a child of 0.3 at 0.3.
    // The former value is put back afterwards, as the next sibling is compared with it.
    const bool fainter = child.getOpacity() < parentOpacity;
    if (fainter)
        g_drawPool.setOpacity(child.getOpacity());
    child.draw(visibleRect, pool);
    if (g_ui.isDrawingDebugBoxes() && pool == DrawPoolType::FOREGROUND)
        g_drawPool.addBoundingRect(child.getRect(), child.isFocused() ? Color::yellow : Color::green);
    if (fainter)
        g_drawPool.setOpacity(parentOpacity);
}

} // namespace

void UIWidget::draw(const Rect& visibleRect, DrawPoolType pool)
{
    const bool clips = isClipping();
    const bool rotates = m_rotation != 0;
    // Read before the clip rect is replaced, so that the siblings drawn after this widget get back
    // the one they had.
    const Rect outerClip = clips ? g_drawPool.getClipRect() : Rect();
    if (clips)
        g_drawPool.setClipRect(visibleRect);
    if (rotates) {
        g_drawPool.pushTransformMatrix();
        g_drawPool.rotate(getCenter(), m_rotation * radiansPerDegree);
    }

    drawSelf(pool);
    if (hasChildren() && !clips) {
        drawChildren(visibleRect, pool);
    } else if (hasChildren()) {
        // To the pool an empty clip rect means no clipping, so children without room are left out here.
        if (const Rect inner = visibleRect.intersection(getPaddingRect()); inner.isValid()) {
            // The widget's own layers may fill its whole visible part, while its children are cut
            // at the padding.
            g_drawPool.setClipRect(inner);
            drawChildren(visibleRect, pool);
        }
    }

    if (rotates)
        g_drawPool.popTransformMatrix();
    if (clips)
        g_drawPool.setClipRect(outerClip);
}

void UIWidget::drawSelf(DrawPoolType pool)
{
    // The other pools pass through the widget only to reach its children.
    if (pool != DrawPoolType::FOREGROUND)
        return;
    const bool shaded = m_shader != nullptr;
    if (shaded)
        g_drawPool.setShaderProgram(m_shader);

    // The layers share one copy, so they stay together even if m_rect changes while one of them is
    // drawn. Their order matters: each later layer covers the earlier ones, with the border on
    // top.
    const Rect rect = m_rect;
    drawBackground(rect);
    drawImage(rect);
    drawIcon(rect);
    drawText(rect);
    drawBorder(rect);

    if (shaded)
        g_drawPool.resetShaderProgram();
}

void UIWidget::drawChildren(const Rect& visibleRect, DrawPoolType pool)
{
    const float opacity = g_drawPool.getOpacity();
    // By index and with an owner, because a text that is laid out while it is drawn can reach scripts.
    for (size_t position = 0; position < m_children.size(); ++position) { // NOLINT(modernize-loop-convert)
        if (!canShow(*m_children[position]))
            continue;
        const UIWidgetPtr child = m_children[position];
        if (touches(visibleRect, child->m_rect))
            drawChild(*child, clipEdges(child->m_rect, visibleRect), pool, opacity);
        else if (getOverflow() == OverflowType::Visible)
            drawChild(*child, visibleRect, pool, opacity);
    }
}

void UIWidget::drawImage(const Rect& rect)
{
    if (WidgetImage* image = m_image.find())
        image->draw(rect);
}

void UIWidget::repaint()
{
    g_drawPool.repaint(DrawPoolType::FOREGROUND);
}

void UIWidget::setShader(std::string_view name)
{
    if (name.empty()) {
        m_shader = nullptr;
        return;
    }
    // The name is copied into the event, since the characters behind the view may be gone by the
    // time it runs.
    g_dispatcher.addEvent(
        [self = asUIWidget(), name = std::string(name)] { self->m_shader = g_shaders.getShader(name); });
}

void UIWidget::setOpacity(float opacity)
{
    // Written so that NaN gives 0.
    setAndRepaint(m_opacity, opacity >= 0 ? std::min(opacity, 1.0F) : 0.0F);
}

bool UIWidget::isClipping() const
{
    return m_flags.clipping ||
           (m_html && (getOverflow() == OverflowType::Scroll || getOverflow() == OverflowType::Clip));
}
