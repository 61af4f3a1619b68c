#pragma once

#include "framework/core/app_state.h"

/// Whether effects and texts should be cut short to win frames back.
inline bool isUnderFramePressure()
{
    constexpr int smoothFps = 58;
    const int fps = g_appState.getFps();
    return g_appState.isOptimizing() && fps < smoothFps && fps <= static_cast<uint8_t>(g_appState.getMaxFps());
}
