#pragma once

struct SDL_Window;

/// SDL keeps a button held until it sees the button's release, which goes to another client once the focus has gone
/// there, and until then it drops every press of that button as one that it has already reported. This hands SDL,
/// ahead of what the X server has sent, a release of each button that it holds. Main thread only.
void releaseButtonsHeldBySdl(SDL_Window* window);
