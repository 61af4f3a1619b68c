#pragma once

#include <string>

/// One numbered line for each frame of the calling thread, which a signal stopped, from the instruction that the
/// signal's context names outwards. Frames of the signal handler are left out.
///
/// `signalContext` is the handler's third argument. `wentNowhere` says that the thread could not fetch the instruction
/// it stopped at, as after a call through a null pointer; the context is then changed as a return would change it, so
/// that the unwinder finds the caller.
std::string describeSignalledStack(void* signalContext, bool wentNowhere);
