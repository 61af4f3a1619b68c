#pragma once

#include "framework/window/input_event.h"

// These only look values up, so they need no display.

/// The key for an SDL key symbol, or for its scan code where the layout's symbol is none of ours. Modifier
/// keys give `Fw::KeyNone`, and so do the keypad digits while Num Lock makes them type.
Fw::Key translateVirtualKey(int32_t symbol, int scanCode, bool numLock);
/// `SDL_Keymod` bits as `Fw::KeyboardModifier` bits.
int translateModifiers(uint16_t sdlModifiers);
Fw::MouseButton translateMouseButton(uint8_t sdlButton);
