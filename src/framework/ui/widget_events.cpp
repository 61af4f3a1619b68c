/*
 * Carries input to the widgets that should have it and reports what happens to a widget to its Lua
 * handlers. Keys follow the chain of focused children, innermost first, until a handler returns
 * true. The two mouse walks call no handler themselves: they fill a list of widgets, children
 * before their parent, for the caller to work through. Most of the on... methods only pass their
 * arguments to the Lua field of the same name, but geometry, visibility, press and click do work
 * of their own before that call.
 */
#include "framework/core/clock.h"
#include "framework/script/lua_events.h"
#include "framework/sound/sound_manager.h"
#include "framework/ui/child_list_keeper.h"
#include "framework/ui/widget.h"

namespace {

constexpr int64_t doubleClickMillis = 200;

// Only the widget's own flags are read: the walks below ask this at each step down, so a disabled
// or hidden parent already keeps its descendants out.
bool takesInput(const UIWidget& widget)
{
    return widget.isExplicitlyEnabled() && widget.isExplicitlyVisible();
}

// Recurses to the end of the focus chain before it asks anyone, then comes back up until one
// handler returns true. With a window, its panel and a text field focused in turn, the field is
// asked first, then the panel, then the window. A focused child that is disabled or hidden is
// passed over with everything below it.
template<class Handler>
bool offerAlongFocusChain(const UIWidgetPtr& widget, const Handler& handles)
{
    const UIWidgetPtr child = widget->getFocusedChild();
    return (child && takesInput(*child) && offerAlongFocusChain(child, handles)) || handles(*widget);
}

/// Whether a parent's geometry change may pull the widget back inside it. The flex, flow and table layouts of a page
/// place their boxes where CSS puts them, which may be outside the parent: what they placed is theirs.
bool isKeptInsideParent(const UIWidget& widget)
{
    const UIWidgetPtr& parent = widget.getParent();
    // A page's outermost box has a parent that is not on a page, so it does not count as placed by
    // the page and is kept inside unless it is anchored.
    const bool placedByPage = widget.isOnHtml() && widget.getCss().inFlow && parent && parent->isOnHtml();
    return !placedByPage && !widget.isAnchored();
}

} // namespace

void UIWidget::addSound(int event, int soundId)
{
    // Such numbers cannot be keys, because removeSound takes them to mean all events.
    if (event <= 0)
        return;
    if (soundId > 0)
        m_extras.edit().sounds[event] = soundId;
    else
        removeSound(event);
}

void UIWidget::removeSound(int event)
{
    if (Extras* extras = m_extras.find())
        std::erase_if(extras->sounds, [event](const auto& entry) { return event <= 0 || entry.first == event; });
}

void UIWidget::playSound(int event) const
{
    if (const auto sound = m_extras->sounds.find(event); sound != m_extras->sounds.end())
        g_sounds.playUISound(sound->second);
}

bool UIWidget::propagateOnKeyText(std::string_view text)
{
    return offerAlongFocusChain(asUIWidget(), [&](UIWidget& widget) { return widget.onKeyText(text); });
}

bool UIWidget::propagateOnKeyDown(uint8_t keyCode, int modifiers)
{
    return offerAlongFocusChain(asUIWidget(), [&](UIWidget& widget) { return widget.onKeyDown(keyCode, modifiers); });
}

bool UIWidget::propagateOnKeyPress(uint8_t keyCode, int modifiers, int autoRepeatTicks)
{
    return offerAlongFocusChain(asUIWidget(), [&](UIWidget& widget) {
        // The first press comes with 0 ticks and is due for any widget. Later repeats are judged
        // by each widget's own delay: at 300 ticks, one with a delay of 500 is passed over, yet
        // its parent with a delay of 200 still gets the key.
        const bool due = autoRepeatTicks == 0 || autoRepeatTicks >= widget.getAutoRepeatDelay();
        return due && widget.onKeyPress(keyCode, modifiers, autoRepeatTicks);
    });
}

bool UIWidget::propagateOnKeyUp(uint8_t keyCode, int modifiers)
{
    return offerAlongFocusChain(asUIWidget(), [&](UIWidget& widget) { return widget.onKeyUp(keyCode, modifiers); });
}

bool UIWidget::propagateOnMouseEvent(Point point, UIWidgetList& widgets, bool checkPoint)
{
    // A clipping widget shows no children outside its padding, so none of them may be hit there
    // either.
    if (isClipping() && !containsPaddingPoint(point))
        return false;

    bool covered = false;
    // Goes backwards because the last child is drawn on top. The first child that covers the point
    // ends the walk, and the siblings beneath it are not listed.
    for (auto child = m_children.rbegin(); !covered && child != m_children.rend(); ++child)
        covered = takesInput(**child) && (*child)->propagateOnMouseEvent(point, widgets, true);
    // Children may reach beyond a widget that does not clip, so they are asked before its own
    // bounds are tested. Such a hit still covers what lies beneath, though this widget stays off
    // the list.
    if (checkPoint && !containsPoint(point))
        return covered;

    widgets.push_back(asUIWidget());
    // The answer tells the parent whether to stop looking at lower siblings. A phantom or page
    // widget that cannot be dragged is listed but lets the walk go on, unless one of its children
    // covers the point.
    return covered || isDraggable() || (!isPhantom() && !isOnHtml());
}

void UIWidget::propagateOnMouseMove(Point point, UIWidgetList& widgets)
{
    // Unlike the walk above, no child hides another here: all children under the point are
    // followed. The widget itself is added without a test, as a parent has already tested the
    // point for its children.
    if (containsPaddingPoint(point)) {
        for (const UIWidgetPtr& child : m_children) {
            if (takesInput(*child) && child->containsPoint(point))
                child->propagateOnMouseMove(point, widgets);
        }
    }
    widgets.push_back(asUIWidget());
}

void UIWidget::onGeometryChange(const Rect& oldRect, const Rect& newRect)
{
    // The width is also compared with the one the text was last laid out for, as the two rects may
    // have the same size while the lines were broken for another width.
    if (m_text.wrap && (oldRect.size() != newRect.size() || m_text.layoutWidth != newRect.width()))
        updateText();
    {
        // Binding a child runs its handlers, which may change the list; the keeper holds the list as it began, and
        // only for the walk: what the handler below takes away is released there.
        const ChildListKeeper children(*this);
        for (size_t index = 0; index < children.getChildren().size(); ++index) {
            const UIWidgetPtr& child = children.getChildren()[index];
            if (child->isVisible() && isKeptInsideParent(*child))
                child->bindRectToParent();
        }
    }
    // The Lua handler gets the new rect first, the reverse of this method's own parameters. It
    // runs after the text and the children have been brought up to date.
    callLuaField("onGeometryChange", newRect, oldRect);
    repaint();
}

void UIWidget::onLayoutUpdate()
{
    callLuaField("onLayoutUpdate");
}

void UIWidget::onFocusChange(bool focused, Fw::FocusReason reason)
{
    callLuaField("onFocusChange", focused, reason);
}

void UIWidget::onChildFocusChange(const UIWidgetPtr& focused, const UIWidgetPtr& unfocused, Fw::FocusReason reason)
{
    callLuaField("onChildFocusChange", focused, unfocused, reason);
}

void UIWidget::onHoverChange(bool hovered)
{
    callLuaField("onHoverChange", hovered);
}

void UIWidget::onVisibilityChange(bool visible)
{
    // The walk in onGeometryChange leaves out children that are not visible, so a widget may have
    // missed its parent's changes. It is bound before the handler runs, which then sees the
    // corrected request.
    if (isKeptInsideParent(*this))
        bindRectToParent();
    callLuaField("onVisibilityChange", visible);
}

bool UIWidget::onDragEnter(Point mousePos)
{
    return callLuaField<bool>("onDragEnter", mousePos);
}

bool UIWidget::onDragLeave(const UIWidgetPtr& droppedOn, Point mousePos)
{
    return callLuaField<bool>("onDragLeave", droppedOn, mousePos);
}

bool UIWidget::onDragMove(Point mousePos, Point mouseMoved)
{
    return callLuaField<bool>("onDragMove", mousePos, mouseMoved);
}

bool UIWidget::onDrop(const UIWidgetPtr& dragged, Point mousePos)
{
    return callLuaField<bool>("onDrop", dragged, mousePos);
}

bool UIWidget::onKeyText(std::string_view text)
{
    return callLuaField<bool>("onKeyText", text);
}

bool UIWidget::onKeyDown(uint8_t keyCode, int modifiers)
{
    return callLuaField<bool>("onKeyDown", keyCode, modifiers);
}

bool UIWidget::onKeyPress(uint8_t keyCode, int modifiers, int autoRepeatTicks)
{
    return callLuaField<bool>("onKeyPress", keyCode, modifiers, autoRepeatTicks);
}

bool UIWidget::onKeyUp(uint8_t keyCode, int modifiers)
{
    return callLuaField<bool>("onKeyUp", keyCode, modifiers);
}

bool UIWidget::onMousePress(Point mousePos, Fw::MouseButton button)
{
    if (button == Fw::MouseLeftButton) {
        const int64_t now = g_clock.millis();
        // A press at 1000 starts a pair. One at 1150 is within 200 ms and is offered as a double
        // click, while one at 1201 starts a new pair. If the double click is not handled, the time
        // is cleared, so the next press cannot pair with this one, and the press goes on as an
        // ordinary one.
        if (!m_firstClickMillis || now - *m_firstClickMillis > doubleClickMillis)
            m_firstClickMillis = now;
        else if (onDoubleClick(mousePos))
            return true;
        else
            m_firstClickMillis.reset();
        m_lastClickPosition = mousePos;
    }
    return callLuaField<bool>("onMousePress", mousePos, button);
}

bool UIWidget::onMouseRelease(Point mousePos, Fw::MouseButton button)
{
    return callLuaField<bool>("onMouseRelease", mousePos, button);
}

bool UIWidget::onMouseMove(Point mousePos, Point mouseMoved)
{
    return callLuaField<bool>("onMouseMove", mousePos, mouseMoved);
}

bool UIWidget::onMouseWheel(Point mousePos, Fw::MouseWheelDirection direction)
{
    return callLuaField<bool>("onMouseWheel", mousePos, direction);
}

bool UIWidget::onClick(Point mousePos)
{
    playSound(ClickSound);
    // The text under the mouse is looked up only if someone listens for it. A text click does not
    // use up the click: onClick still follows and alone decides the result.
    if (hasEventListener(TextClickEvent)) {
        if (const std::string text = getTextByPos(mousePos); !text.empty())
            callLuaField("onTextClick", text, mousePos);
    }
    return callLuaField<bool>("onClick", mousePos);
}

bool UIWidget::onDoubleClick(Point mousePos)
{
    return callLuaField<bool>("onDoubleClick", mousePos);
}

void UIWidget::onTextHoverChange(std::string_view text, bool hovered)
{
    callLuaField("onTextHoverChange", text, hovered);
}

void UIWidget::onTextChange(std::string_view text, std::string_view oldText)
{
    callLuaField("onTextChange", text, oldText);
}

void UIWidget::onFontChange(std::string_view font)
{
    callLuaField("onFontChange", font);
}
