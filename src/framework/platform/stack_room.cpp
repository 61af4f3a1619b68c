#include "framework/platform/stack_room.h"

#include <pthread.h>

#include <cstdint>

namespace {

struct StackBounds {
    std::uintptr_t lowest = 0;
    std::size_t size = 0;
};

StackBounds readStackBounds()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return {};
    void* lowest = nullptr;
    std::size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &lowest, &size) == 0;
    pthread_attr_destroy(&attributes);
    return known ? StackBounds{reinterpret_cast<std::uintptr_t>(lowest), size} : StackBounds{};
}

} // namespace

StackRoom measureStackRoom()
{
    // Asking the system is slow for the main thread, and a thread's stack never moves.
    thread_local const StackBounds bounds = readStackBounds();
    // The frame itself, not a local, which a sanitizer may keep elsewhere.
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (bounds.size == 0 || here < bounds.lowest || here - bounds.lowest > bounds.size)
        return {};
    return {bounds.size, here - bounds.lowest};
}
