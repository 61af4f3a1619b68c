#pragma once

#include "framework/core/event.h"

#include <cstdint>
#include <string_view>
#include <utility>

/// Deferred work runs until none is left, so rules that contradict each other would never let a dispatcher turn end.
/// A task that can set itself off again asks its limit before it works.
class TurnLimit {
public:
    static constexpr int maxRuns = 100;
    /// For work that follows from the rules and goes on only if handlers keep it going. It must outlast the rules, so
    /// that their last result is still acted on and one contradiction gives one warning.
    static constexpr int followUpRuns = 1000;
    /// How deep work that the toolkit defers from its own deferred work may go in one turn. It must outlast the limits
    /// of single tasks, each of which may take a few rounds a run, and the deepest tree that settles.
    static constexpr int maxRounds = 10000;

    /// False once the task has run `limit` times in the current turn. The first refusal logs a warning.
    bool admit(std::string_view task, std::string_view widgetId, int limit = maxRuns);

    /// Defers the toolkit's work to the end of the turn, one round after the deferred work that asks. Beyond
    /// `maxRounds` it waits for the next turn instead, with one warning a turn: handlers that make a new widget on
    /// every round reach no single widget's limit, yet must not keep the turn going.
    ///
    /// The work and its round go into one callback: a load defers tens of thousands of these, and wrapping a callback
    /// in another made each of them cost a block or two more.
    template<class Work>
    static void defer(Work&& work)
    {
        const int round = nextRound();
        if (round > maxRounds)
            return postpone(EventCallback(std::forward<Work>(work)));
        deferRound(EventCallback([round, work = std::forward<Work>(work)]() mutable {
            const RoundScope running(round);
            work();
        }));
    }

private:
    /// Marks the deferred work of one round as running, for the work that it defers in turn.
    class RoundScope {
    public:
        explicit RoundScope(int round);
        ~RoundScope();
        RoundScope(const RoundScope&) = delete;
        RoundScope& operator=(const RoundScope&) = delete;

    private:
        int m_outer;
    };

    static int nextRound();
    static void deferRound(EventCallback work);
    static void postpone(EventCallback work);

    uint64_t m_turn = 0;
    int m_runs = 0;
};
