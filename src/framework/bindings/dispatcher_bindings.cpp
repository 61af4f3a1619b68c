/*
 * Gives scripts g_dispatcher and the event classes with which queued work can be cancelled or
 * inspected. This is the dispatcher that the logic turn polls, not the one of the main thread, so
 * work queued here runs where scripts may be called.
 */
#include "framework/bindings/framework_bindings.h"

#include "framework/core/event_dispatcher.h"
#include "framework/script/lua_binder.h"

void bindDispatcher(LuaInterface& lua)
{
    lua.bindSingleton("g_dispatcher", g_dispatcher)
        .method<&EventDispatcher::addEvent>("addEvent")
        .method<&EventDispatcher::addEventEx>("addEventEx")
        .method<&EventDispatcher::scheduleEvent>("scheduleEvent")
        .method<&EventDispatcher::scheduleEventEx>("scheduleEventEx")
        .method<&EventDispatcher::cycleEvent>("cycleEvent")
        .method<&EventDispatcher::cycleEventEx>("cycleEventEx")
        .method<&EventDispatcher::deferEvent>("deferEvent")
        .method<&EventDispatcher::deferEventEx>("deferEventEx");

    lua.bindClass<Event>("Event")
        .method<&Event::cancel>("cancel")
        .method<&Event::execute>("execute")
        .method<&Event::isCanceled>("isCanceled")
        .method<&Event::isExecuted>("isExecuted");

    // Event is named as the base, so a ScheduledEvent also answers to cancel, execute, isCanceled
    // and isExecuted. The base has to be bound first.
    lua.bindClass<ScheduledEvent, Event>("ScheduledEvent")
        .method<&ScheduledEvent::nextCycle>("nextCycle")
        .method<&ScheduledEvent::ticks>("ticks")
        .method<&ScheduledEvent::remainingTicks>("remainingTicks")
        .method<&ScheduledEvent::delay>("delay")
        .method<&ScheduledEvent::cyclesExecuted>("cyclesExecuted")
        .method<&ScheduledEvent::maxCycles>("maxCycles");
}
