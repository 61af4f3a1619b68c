#pragma once

#include <atomic>
#include <cstdint>

namespace stdext {

/// The calling thread's number, given in the order of asking; the main thread must ask first to be 0.
inline uint16_t thread_index()
{
    static constinit std::atomic<uint16_t> next{0};
    thread_local const uint16_t index = next.fetch_add(1, std::memory_order_relaxed);
    return index;
}

} // namespace stdext
