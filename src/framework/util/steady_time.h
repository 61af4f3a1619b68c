#pragma once

#include <cstdint>

// Fresh readings of the steady clock, counted from the start of the process.
namespace stdext {

int64_t micros();
int64_t millis();

void markMicros(int64_t& stamp);

/// Whole milliseconds since a stamp of markMicros.
int64_t millisSince(int64_t stamp);

} // namespace stdext
