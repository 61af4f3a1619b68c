#pragma once

#include <chrono>

/// Waits until the file descriptor has something to read, or the time is up. False when the time ran out first;
/// a signal may end the wait early, so callers test again for what they wait for.
bool waitUntilReadable(int descriptor, std::chrono::milliseconds timeout);
