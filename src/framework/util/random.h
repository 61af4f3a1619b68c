#pragma once

#include <random>

// Not for secrets.
namespace stdext {

/// The calling thread's engine, seeded on first use.
std::mt19937& random_engine();

/// Uniform between the two bounds, both included, in either order.
int random_range(int a, int b);

/// Uniform between the two bounds, in either order.
float random_range(float a, float b);

} // namespace stdext
