#include "framework/ui/turn_limit.h"

#include "framework/core/event_dispatcher.h"
#include "framework/core/logger.h"

#include <utility>

bool TurnLimit::admit(std::string_view task, std::string_view widgetId, int limit)
{
    const uint64_t turn = g_dispatcher.getTurn();
    if (std::exchange(m_turn, turn) != turn)
        m_runs = 0;
    if (m_runs > limit)
        return false;
    if (++m_runs <= limit)
        return true;
    g_logger.warning("The {} of widget '{}' ran {} times in one turn and was stopped; its rules contradict each other",
                     task, widgetId, limit);
    return false;
}
