#pragma once

#include "framework/util/rect.h"
#include "framework/window/platform_window.h"
#include "framework/window/sdl/sdl_cursors.h"

#include <SDL_events.h>
#include <SDL_video.h>

#include <array>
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
    /// Takes position and size over from SDL, which does not report every change that we make ourselves.
    void readGeometry(bool forceResize = false);
    void place(const Rect& clientRect);
    void applyMinimumSize();
    /// Without a window manager, the window covers the display itself.
    void applyMaximize();
    /// After a move or resize, which only a window manager would refuse to a maximized window.
    void endOwnMaximize();
    /// Ends the wait for a window manager to maximize the window once it has, or has had its time.
    void checkMaximizeAsked();
    void applyFullscreen();
    std::string readClipboard() const;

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
    /// Where the window was before it went fullscreen; empty while it is not. Whether it was maximized then is
    /// `m_maximized`, which only `maximize` changes meanwhile.
    std::optional<Rect> m_windowedRect;
    /// Until when (`g_clock`'s real milliseconds) a window manager that was asked to maximize the window may take to
    /// do so. The states that it reports meanwhile are older than the request.
    std::optional<int64_t> m_maximizeAskedUntil;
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
