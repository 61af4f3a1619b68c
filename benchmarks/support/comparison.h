#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <string>

// scripts/bench runs each row in a process of its own, so a row may set up the singletons as it needs them.
// A function of a row is called several times in that process.
namespace bench {

/// A row that times our code against a floor. One iteration of each side must do the same amount of work:
///
///     const bench::Comparison parsing("Parsing 20,000 items against a tenth", 15, parseAll, parseTenth);
struct Comparison {
    using Side = std::function<void(benchmark::State&)>;

    /// `bar` is the highest acceptable ratio of ours to the floor.
    Comparison(std::string name, double bar, Side ours, Side floor);
};

/// A row for a figure that is not a time, such as allocations or bytes kept:
///
///     const bench::Limit idlePoll("Allocations of an idle poll", 0, countIdlePollAllocations);
struct Limit {
    Limit(std::string name, double bar, std::function<double()> measure);
};

/// What the whole process did through operator new while a function ran.
struct HeapUse {
    std::size_t allocations = 0;
    std::ptrdiff_t peakBytes = 0; ///< Above the level at the start.
    std::ptrdiff_t keptBytes = 0; ///< Above the level at the start.
};

HeapUse measureHeap(const std::function<void()>& work);

} // namespace bench
