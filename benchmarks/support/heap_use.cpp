/*
 * Replaces the process's operator new and delete, and tallies what they do while measureHeap runs
 * its work. Both count a block's usable size, so a block that comes and goes leaves the level
 * unchanged.
 */
#include "support/comparison.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Counting is off outside measureHeap, so that it does not weigh on the timed rows.
std::atomic<bool> counting;
std::atomic<std::size_t> allocations;
std::atomic<std::ptrdiff_t> level;
std::atomic<std::ptrdiff_t> peak;

std::ptrdiff_t sizeOf(void* block)
{
    return static_cast<std::ptrdiff_t>(malloc_usable_size(block));
}

} // namespace

void* operator new(std::size_t size)
{
    // malloc(0) may return null, which would pass for a failure.
    void* block = std::malloc(size > 0 ? size : 1);
    if (!block)
        throw std::bad_alloc();
    if (counting.load(std::memory_order_relaxed)) {
        ++allocations;
        const std::ptrdiff_t now = level += sizeOf(block);
        if (now > peak)
            peak = now;
    }
    return block;
}

[[gnu::noinline]] void operator delete(void* block) noexcept
{
    if (counting.load(std::memory_order_relaxed))
        level -= sizeOf(block);
    std::free(block);
}

void operator delete(void* block, std::size_t /*size*/) noexcept
{
    operator delete(block);
}

bench::HeapUse bench::measureHeap(const std::function<void()>& work)
{
    // Each call starts again from zero, so calls must not nest. Freeing an older block takes the
    // level below zero.
    allocations = 0;
    level = 0;
    peak = 0;
    counting = true;
    work();
    counting = false;
    return {allocations, peak, level};
}
