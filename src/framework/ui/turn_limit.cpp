#include "framework/ui/turn_limit.h"

#include "framework/core/event_dispatcher.h"
#include "framework/core/logger.h"

#include <utility>

namespace {

/// The round of the deferred task that runs; 0 outside the toolkit's deferred work.
thread_local int t_round = 0;
uint64_t s_postponedTurn = 0;

} // namespace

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

int TurnLimit::nextRound()
{
    return t_round + 1;
}

TurnLimit::RoundScope::RoundScope(int round) : m_outer(std::exchange(t_round, round)) {}

TurnLimit::RoundScope::~RoundScope()
{
    t_round = m_outer;
}

void TurnLimit::deferRound(EventCallback work)
{
    g_dispatcher.deferEvent(std::move(work));
}

void TurnLimit::postpone(EventCallback work)
{
    const uint64_t turn = g_dispatcher.getTurn();
    if (std::exchange(s_postponedTurn, turn) != turn)
        g_logger.warning("Widget work deferred {} rounds deep in one turn, the rest waits for the next; a handler "
                         "keeps making more of it",
                         maxRounds);
    // As an event of the next turn it starts a new chain of rounds there.
    g_dispatcher.addEvent(std::move(work));
}
