#pragma once

#include <string>

/// One numbered line for each frame of the calling thread, from the one that runs `firstInstruction` outwards.
std::string describeStack(void* firstInstruction);
