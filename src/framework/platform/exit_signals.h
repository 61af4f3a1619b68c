#pragma once

// SIGINT, SIGTERM and SIGHUP (the end of the session that started it) ask the program to close. The handler only raises
// a flag, which a loop polls.
namespace exit_signals {

/// Also ignores SIGPIPE, for good: a peer that hangs up must not end the process.
void install();
void restoreDefaults();

/// True once after the first signal. All later signals are ignored.
bool takeRequest();

} // namespace exit_signals
