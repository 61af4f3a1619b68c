/*
 * Gathers destroyed widgets in a batch, then collects garbage in two delayed steps and warns of
 * those still referenced.
 */
#include "framework/ui/widget_leak_check.h"

#include "framework/core/event_dispatcher.h"
#include "framework/core/logger.h"
#include "framework/script/lua_interface.h"
#include "framework/ui/widget.h"

void WidgetLeakCheck::watch(const UIWidgetPtr& widget)
{
    constexpr int graceMillis = 1000;
    // The first widget of a batch schedules the check; later ones join it until
    // `checkDestroyedWidgets` empties the list.
    if (m_destroyedWidgets.empty())
        g_dispatcher.scheduleEvent([this] { checkDestroyedWidgets(); }, graceMillis);
    m_destroyedWidgets.push_back(widget);
}

void WidgetLeakCheck::checkDestroyedWidgets()
{
    g_lua.collectGarbage();
    // A turn later, the deferred work that still held some of them is done.
    g_dispatcher.scheduleEvent([widgets = std::exchange(m_destroyedWidgets, {})] { reportSurvivingWidgets(widgets); },
                               1);
}

void WidgetLeakCheck::reportSurvivingWidgets(const UIWidgetList& widgets)
{
    g_lua.collectGarbage();
    for (const UIWidgetPtr& widget : widgets) {
        // One reference is the list's own: a count of 3 is reported as 2.
        if (const long others = widget.use_count() - 1; others > 0)
            g_logger.warning("Widget '{}' destroyed but still have {} reference(s) left", widget->getId(), others);
    }
}
