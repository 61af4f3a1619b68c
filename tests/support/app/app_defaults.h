#pragma once

/// Puts back what a test of the application may leave changed for the rest of the process, which a real run sets
/// only once: the two frame counters' limits, the HUD scale, vertical sync and the
/// desktop device that "-mobile" replaces.
void restoreApplicationDefaults();
