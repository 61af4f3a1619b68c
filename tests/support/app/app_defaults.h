#pragma once

/// Puts back what a test of the application may leave changed for the rest of the process, which a real run sets
/// only once: the two frame counters' limits, the HUD scale and vertical sync.
void restoreApplicationDefaults();
