#include "framework/bindings/framework_bindings.h"

#include "framework/core/event_dispatcher.h"
#include "framework/script/lua_binder.h"

void bindDispatcher(LuaInterface& lua)
{
    lua.bindSingleton("g_dispatcher", g_dispatcher)
        .method("addEvent", &EventDispatcher::addEvent)
        .method("addEventEx", &EventDispatcher::addEventEx)
        .method("scheduleEvent", &EventDispatcher::scheduleEvent)
        .method("scheduleEventEx", &EventDispatcher::scheduleEventEx)
        .method("cycleEvent", &EventDispatcher::cycleEvent)
        .method("cycleEventEx", &EventDispatcher::cycleEventEx)
        .method("deferEvent", &EventDispatcher::deferEvent)
        .method("deferEventEx", &EventDispatcher::deferEventEx);

    lua.bindClass<Event>("Event")
        .method("cancel", &Event::cancel)
        .method("execute", &Event::execute)
        .method("isCanceled", &Event::isCanceled)
        .method("isExecuted", &Event::isExecuted);

    lua.bindClass<ScheduledEvent, Event>("ScheduledEvent")
        .method("nextCycle", &ScheduledEvent::nextCycle)
        .method("ticks", &ScheduledEvent::ticks)
        .method("remainingTicks", &ScheduledEvent::remainingTicks)
        .method("delay", &ScheduledEvent::delay)
        .method("cyclesExecuted", &ScheduledEvent::cyclesExecuted)
        .method("maxCycles", &ScheduledEvent::maxCycles);
}
