#pragma once

#include "client/assets/message_mode.h"

// The byte of a mode differs between protocol versions. Both lookups follow the current one, and give 255 for what
// it does not know.

uint8_t translateMessageModeToServer(Qvn::MessageMode mode);
Qvn::MessageMode translateMessageModeFromServer(uint8_t serverByte);
