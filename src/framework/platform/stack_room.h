#pragma once

#include <cstddef>

/// The calling thread's stack: its whole size and what is still free below the caller's frame, in bytes. Both are
/// 0 when the system does not tell.
struct StackRoom {
    std::size_t size = 0;
    std::size_t left = 0;
};

StackRoom measureStackRoom();
