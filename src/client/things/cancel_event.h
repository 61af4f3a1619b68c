#pragma once

#include "framework/core/event.h"

#include <utility>

/// Cancels the task, if there is one, and forgets it.
template<class Task>
void cancelEvent(std::shared_ptr<Task>& event)
{
    if (const auto pending = std::exchange(event, nullptr))
        pending->cancel();
}
