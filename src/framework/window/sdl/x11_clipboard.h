#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

struct SDL_Window;

/// The most that the clipboard takes from another program, as it hands it over: far above any text that a player
/// pastes, small enough that no other client makes us allocate much, and that the slowest tool's pieces of 4,000
/// bytes arrive well within the time that a caller waits.
inline constexpr std::size_t clipboardByteLimit = 8 << 20;

/// The clipboard's text as another X client hands it over, in one piece or in many (the incremental transfer, which
/// SDL does not take), as UTF-8 or whatever the owner sent for it. None when SDL reads the clipboard itself: on other
/// window systems, with no owner, or when the owner is this program. Main thread only; the events of the transfer
/// are taken from the display's queue, every other one is left there for SDL.
/// Throws a std::exception when the text is larger than `clipboardByteLimit` or does not arrive by the deadline.
std::optional<std::string> readOtherClientsClipboard(SDL_Window* window,
                                                     std::chrono::steady_clock::time_point deadline);
