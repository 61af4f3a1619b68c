#pragma once

#include "framework/util/rect.h"
#include "framework/window/platform_window.h"
#include "framework/window/sdl/sdl_cursors.h"
#include "framework/window/sdl/window_manager.h"

#include <SDL_events.h>
#include <SDL_video.h>

#include <array>
#include <chrono>
#include <optional>

/// The window on SDL2. Its private functions and plain members belong to the main thread.
class SDLWindow final : public PlatformWindow {
public:
    void init() override;
    void terminate() override;
    void abandon() override { m_abandoned = true; }
    void move(const Point& position) override;
    void resize(const Size& size) override;
    void show() override;
    void hide() override;
    void maximize() override;
    void poll() override;
    void swapBuffers() override;
    void showMouse() override;
    void hideMouse() override;
    void displayError(std::string_view caption, std::string_view message) override;

    int createMouseCursor(const ImagePtr& image, const Point& hotSpot) override;
    void setMouseCursor(int cursorId) override;
    void restoreMouseCursor() override;
    void setSystemCursor(const std::string& name) override;

    void setTitle(std::string_view title) override;
    void setMinimumSize(const Size& size) override;
    void setFullscreen(bool fullscreen) override;
    void setVerticalSync(bool enable) override;
    void setIcon(const std::string& file) override;
    void setClipboardText(std::string_view text) override;
    Size getDisplaySize() override { return m_displaySize; }
    std::string getClipboardText() override;
    std::string getPlatformType() override { return "SDL2-GL"; }

private:
    /// Whether there is a window that may still be asked for something.
    bool isUsable() const { return m_window && !m_abandoned; }
    /// Runs the work on the main thread, unless there is no usable window by then.
    void postToWindow(std::function<void()> work);
    void createWindow();
    void createContext();
    void readDisplaySize();
    /// Takes a new size of the screen over, which without a window manager the window covers when it is maximized
    /// or fullscreen.
    void followScreen();
    /// Takes place, size, visibility and the maximized state over from the X server and the window manager, which
    /// may not have done yet what SDL already reports as done. `forceResize` tells the resize callback in any case.
    void readState(bool forceResize = false);
    /// What maximized means follows the window manager's state, or without one whether the window covers the
    /// display.
    void followMaximizedState(const WindowSystemState& real);
    void place(const Rect& clientRect);
    void applyMinimumSize();
    /// Asks a window manager to maximize the window, or to end that; without one the window covers the display
    /// itself, and ends that by being moved or resized. `before` is a place that the manager may still report, by
    /// default the one that the window has now; given, the manager's reports are waited for even when it says that it
    /// has done so already.
    void askMaximized(bool maximized, const Rect& before = {});
    /// Places the client area again where it was asked to go, once the window manager has framed it anew.
    void keepPlaceAsked(const WindowSystemState& real);
    /// A script's move or resize of a maximized window ends that state first, so that the window can be placed.
    void endMaximizedForPlacement();
    void applyFullscreen();
    std::string readClipboard(std::chrono::steady_clock::time_point deadline) const;

    // sdl_events.cpp. A handler that gives false has no use for the event.
    void handleEvent(const SDL_Event& event);
    bool handleWindowEvent(const SDL_WindowEvent& event);
    bool handleKey(const SDL_KeyboardEvent& event);
    bool handleText(const SDL_TextInputEvent& event);
    bool handleMouse(const SDL_Event& event);
    void onShownAs(bool maximized);
    void requestClose() const;

    /// Released by `terminate` only: by the time that static objects die, the driver may be gone.
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    std::atomic<bool> m_abandoned = false;
    /// Where the window goes when it leaves fullscreen: where it was before, unless a script has moved or resized it
    /// since; empty while it is not fullscreen. Whether it is maximized then is `m_maximized`, which only `maximize`,
    /// `move` and `resize` change meanwhile.
    std::optional<Rect> m_windowedRect;
    /// What a window manager was last asked to make of the maximized state, and until when (`g_clock`'s real
    /// milliseconds) it may take to do so. The states that it reports meanwhile are older than the request.
    struct MaximizeAsked {
        bool maximized;
        /// Where the window was before, or was to go back to; a manager may give the state before the place that
        /// goes with it.
        Rect before;
        int64_t until;
    };
    std::optional<MaximizeAsked> m_maximizeAsked;
    /// Where a script or leaving fullscreen put the client area, while the window manager changes the frame around
    /// it: SDL places the frame by the one that it knew, so the client area may land a frame's width off, and a
    /// manager may put the corner of a new frame where the client area was to be.
    /// Being there once is not having landed: a manager's own restore of the frame may pass through the place
    /// before it applies the move that SDL asked for, which then ends a frame's width off. So the place is watched
    /// for a while after the window is first seen there (`g_clock`'s real milliseconds; 0 while it has not been).
    struct PlaceAsked {
        Point position;
        /// The left and top of the frame by which SDL placed the window when it was asked.
        Point placedBy;
        int triesLeft;
        int64_t watchedUntil = 0;
    };
    std::optional<PlaceAsked> m_placeAsked;
    /// As of the last `readState`. A window manager moves the unmapped frame of a minimized window, and so its
    /// client area, without telling the client, as when it makes it fullscreen: its state is read at every poll.
    bool m_minimized = false;
    /// A change of fullscreen waits for SDL to learn whether the window is minimized, as the window system has it
    /// already; `poll` applies it then. Set while it waits: where the window was when the change was asked for,
    /// unless a script has moved or resized it since.
    std::optional<Rect> m_deferredWindowedRect;
    /// An X event since the last poll may have changed what `readState` reads.
    bool m_stateMayHaveChanged = false;
    Size m_appliedMinimumSize;
    /// By scan code, what each key went down as. Num Lock or the layout may change before it comes up again.
    std::array<Fw::Key, SDL_NUM_SCANCODES> m_heldKeys{};
    /// The last key pressed was a keypad digit that counts as a key, not as text.
    bool m_keypadKeyDown = false;
    /// As of its last press.
    bool m_rightAltIsAltGr = false;
    std::atomic<Size> m_displaySize;

    SDLCursors m_cursors;
    /// Only saves posting the same cursor again.
    std::atomic<int> m_requestedCursorId = -1;
};
