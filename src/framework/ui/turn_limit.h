#pragma once

#include <cstdint>
#include <string_view>

/// Deferred work runs until none is left, so rules that contradict each other would never let a dispatcher turn end.
/// A task that can set itself off again asks its limit before it works.
class TurnLimit {
public:
    static constexpr int maxRuns = 100;

    /// False once the task has run `maxRuns` times in the current turn. The first refusal logs a warning.
    bool admit(std::string_view task, std::string_view widgetId);

private:
    uint64_t m_turn = 0;
    int m_runs = 0;
};
