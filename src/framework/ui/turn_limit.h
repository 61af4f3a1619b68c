#pragma once

#include <cstdint>
#include <string_view>

/// Deferred work runs until none is left, so rules that contradict each other would never let a dispatcher turn end.
/// A task that can set itself off again asks its limit before it works.
class TurnLimit {
public:
    static constexpr int maxRuns = 100;
    /// For work that follows from the rules and goes on only if handlers keep it going. It must outlast the rules, so
    /// that their last result is still acted on and one contradiction gives one warning.
    static constexpr int followUpRuns = 1000;

    /// False once the task has run `limit` times in the current turn. The first refusal logs a warning.
    bool admit(std::string_view task, std::string_view widgetId, int limit = maxRuns);

private:
    uint64_t m_turn = 0;
    int m_runs = 0;
};
