#pragma once

#include "framework/core/app_state.h"

/// Makes `isOnInputEvent` true for a scope. Scopes nest: a key handler may change the HUD scale, which resizes.
class InputEventScope {
public:
    InputEventScope() { g_appState.setOnInputEvent(true); }
    ~InputEventScope() { g_appState.setOnInputEvent(m_previous); }
    InputEventScope(const InputEventScope&) = delete;
    InputEventScope& operator=(const InputEventScope&) = delete;

private:
    bool m_previous = g_appState.isOnInputEvent();
};
