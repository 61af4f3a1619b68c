#pragma once

struct SDL_Window;

/// Whether the right Alt key selects a third character in the present keyboard layout. SDL reports such a key as
/// plain Alt, so this asks the window system. Main thread only.
bool isRightAltAltGr(SDL_Window* window);
