/*
 * Attaches widgets to an object and takes them off again, keeping the object's own list in step
 * with the map's table of attached widgets. A widget destroyed from elsewhere reports back through
 * a named destroy callback, which calls detachWidget. Detaching by id or clearing works the other
 * way round: the slot goes first, then the widget is destroyed and "onDetached" fires from within
 * that destruction. Since handlers can re-enter these methods, list entries are marked or removed
 * before any handler runs.
 */
#include "client/map/map.h"
#include "client/things/attachments.h"
#include "framework/core/logger.h"
#include "framework/script/lua_events.h"
#include "framework/ui/widget.h"

#include <algorithm>

namespace {

// One name serves every object, because a widget has at most one owner. It is also what lets the
// callback be removed or replaced later.
constexpr const char* destroyCallbackName = "attached-widget-destroy";

// Once the host is gone, lock() gives null and new widgets are attached with a null parent.
std::weak_ptr<UIWidget> widgetHost;

} // namespace

void AttachableObject::setWidgetHost(const UIWidgetPtr& host)
{
    widgetHost = host;
}

void AttachableObject::attachWidget(const UIWidgetPtr& widget)
{
    if (!widget || widget->isDestroyed())
        return;
    std::vector<Attachments::WidgetSlot>& widgets = attachments().widgets;
    // Attaching a widget again to the same object is silently ignored; one held by another object
    // is an error.
    if (std::ranges::find(widgets, widget, &Attachments::WidgetSlot::widget) != widgets.end())
        return;
    if (g_map.isWidgetAttached(widget)) {
        g_logger.error("Failed to attach widget {}, this widget is already attached to map.", widget->getId());
        return;
    }

    const auto self = static_self_cast<AttachableObject>();
    widget->setDraggable(false);
    widget->setParent(widgetHost.lock());
    // The new parent's handlers may have dealt with the widget themselves.
    if (widget->isDestroyed() || g_map.isWidgetAttached(widget))
        return;

    // Listed only after setParent, whose handlers could otherwise meet a half-attached widget.
    widgets.push_back({widget});
    g_map.addAttachedWidgetToObject(widget, self);
    // Both pointers are weak, so the callback keeps neither the object nor the widget alive.
    widget->addOnDestroyCallback(destroyCallbackName, [owner = std::weak_ptr(self), attached = std::weak_ptr(widget)] {
        if (const AttachableObjectPtr object = owner.lock())
            object->detachWidget(attached.lock());
    });
    widget->callLuaField("onAttached", self);
}

bool AttachableObject::detachWidget(const UIWidgetPtr& widget)
{
    if (!m_attachments)
        return false;
    std::vector<Attachments::WidgetSlot>& widgets = m_attachments->widgets;
    const auto found = std::ranges::find(widgets, widget, &Attachments::WidgetSlot::widget);
    if (found == widgets.end() || found->leaving)
        return false;

    // From here a nested detachWidget for the same widget returns false, so "onDetached" is not
    // fired twice.
    found->leaving = true;
    const UIWidgetPtr leaving = found->widget;
    const LuaObjectPtr self = shared_from_this();
    // Must precede the removal from the map, which destroys the widget and would otherwise call
    // back into this method.
    leaving->removeOnDestroyCallback(destroyCallbackName);
    leaving->callLuaField("onDetached", self);
    g_map.removeAttachedWidgetFromObject(leaving);
    // Searched again by widget, because the handler may have changed the list and invalidated the
    // iterator.
    std::erase_if(widgets, [&](const Attachments::WidgetSlot& slot) { return slot.widget == leaving; });
    return true;
}

bool AttachableObject::detachWidgetById(const std::string& id)
{
    if (!m_attachments)
        return false;
    std::vector<Attachments::WidgetSlot>& widgets = m_attachments->widgets;
    const auto found = std::ranges::find_if(
        widgets, [&](const Attachments::WidgetSlot& slot) { return !slot.leaving && slot.widget->getId() == id; });
    if (found == widgets.end())
        return false;

    const UIWidgetPtr leaving = found->widget;
    // Erased before the destruction, so the widget is no longer listed when its "onDetached" runs.
    widgets.erase(found);
    destroyAttachedWidget(leaving, true);
    return true;
}

void AttachableObject::clearAttachedWidgets(bool fireEvents)
{
    if (!m_attachments)
        return;

    // The map's table may be the last owner. Empty when called from the destructor.
    const LuaObjectPtr keepAlive = weak_from_this().lock();
    std::vector<UIWidgetPtr> leaving;
    // The list is emptied in one step, so handlers see no widgets and can attach new ones without
    // disturbing this loop.
    for (const Attachments::WidgetSlot& slot : std::exchange(m_attachments->widgets, {})) {
        // A leaving slot belongs to a detachWidget still running further up the stack, which
        // finishes the job itself.
        if (!slot.leaving)
            leaving.push_back(slot.widget);
    }
    for (const UIWidgetPtr& widget : leaving)
        destroyAttachedWidget(widget, fireEvents);
}

void AttachableObject::destroyAttachedWidget(const UIWidgetPtr& widget, bool fireEvent)
{
    // Takes away the callback set by attachWidget, so the destruction does not lead back into
    // detachWidget.
    widget->removeOnDestroyCallback(destroyCallbackName);
    if (fireEvent) {
        // The destruction ends by releasing the widget's handlers, so the event must come from within it.
        widget->addOnDestroyCallback(destroyCallbackName, [owner = shared_from_this(), detached = widget.get()] {
            // The widget is captured as a raw pointer, since a shared one would make it own itself
            // through its own callback. The owner is held strongly, which is why the destructor
            // must pass false for fireEvent.
            detached->callLuaField("onDetached", owner);
        });
    }
    g_map.removeAttachedWidgetFromObject(widget);
}

UIWidgetPtr AttachableObject::getAttachedWidgetById(const std::string& id) const
{
    for (const UIWidgetPtr& widget : getAttachedWidgets()) {
        if (widget->getId() == id)
            return widget;
    }
    return nullptr;
}

// Returns a copy, so callers may attach or detach while walking it. During detachWidget's
// "onDetached" the widget is still included.
std::vector<UIWidgetPtr> AttachableObject::getAttachedWidgets() const
{
    std::vector<UIWidgetPtr> widgets;
    if (m_attachments)
        std::ranges::transform(m_attachments->widgets, std::back_inserter(widgets), &Attachments::WidgetSlot::widget);
    return widgets;
}

bool AttachableObject::hasAttachedWidgets() const
{
    return m_attachments && !m_attachments->widgets.empty();
}
