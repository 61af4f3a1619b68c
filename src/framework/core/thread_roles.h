#pragma once

// The main thread owns the window and the OpenGL context. Scripts and game state belong to the logic thread while the
// loops run, and to the main thread before and after.

bool isMainThread();

/// True on the logic thread, and on every thread while there is none.
bool isScriptThread();

/// Whether some thread has claimed the role of the logic thread.
bool hasLogicThread();

/// Makes the calling thread the logic thread.
void claimLogicThread();
void releaseLogicThread();
