/*
 * Takes the events that SDL has queued and turns them into input, focus, close and screen changes
 * of the window. `poll` drives it on the main thread: it handles the whole queue first and only
 * then applies a fullscreen change that had to wait, reads the window's real state and steps the
 * cursor. Handlers of window events mostly just raise `m_stateMayHaveChanged`, so that many events
 * cost one `readState`. What the handlers return decides whether key listeners are notified.
 */
#include "framework/core/logger.h"
#include "framework/core/stats.h"
#include "framework/core/thread_roles.h"
#include "framework/util/encoding.h"
#include "framework/window/sdl/alt_gr.h"
#include "framework/window/sdl/held_buttons.h"
#include "framework/window/sdl/screen.h"
#include "framework/window/sdl/sdl_keys.h"
#include "framework/window/sdl/sdl_window.h"
#include "framework/window/sdl/window_manager.h"

#include <SDL_syswm.h>

void SDLWindow::poll()
{
    if (!isMainThread() || !isUsable())
        return;

    const StatsTimer timer(StatsRender, "PollWindow");
    m_input.repeatKeys();
    for (SDL_Event event; SDL_PollEvent(&event);)
        handleEvent(event);
    // Only now has SDL learnt what its queue told of minimizing and restoring; `applyFullscreen`
    // may still put the change off again.
    if (m_deferredWindowedRect) {
        applyFullscreen();
        m_stateMayHaveChanged = true;
    }
    // Once for all the events, and while a window manager has yet to do as asked, until it has had its time.
    if (std::exchange(m_stateMayHaveChanged, false) || m_maximizeAsked || m_minimized)
        readState();
    // A state that the manager has yet to take is not the window's.
    if (!m_maximizeAsked)
        updateUnmaximizedGeometry();
    m_cursors.animate();
}

void SDLWindow::handleEvent(const SDL_Event& event)
{
    bool handled = false;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (handleKey(event.key))
            m_input.notifyKeyListeners();
        return;
    case SDL_TEXTINPUT: handled = handleText(event.text); break;
    case SDL_WINDOWEVENT: handled = handleWindowEvent(event.window); break;
    case SDL_DISPLAYEVENT: followScreen(); break;
    case SDL_SYSWMEVENT:
        if (isScreenChange(m_window, *event.syswm.msg))
            followScreen();
        // Added to the flag rather than assigned, so that an earlier event's change is not lost.
        m_stateMayHaveChanged |= mayChangeWindowState(m_window, *event.syswm.msg);
        return;
    default: handled = handleMouse(event); break;
    }
    if (handled && getKeyboardModifiers() != Fw::NoModifier)
        m_input.notifyKeyListeners();
}

bool SDLWindow::handleWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event) {
    // What the events say may be older than a change of ours; `readState` reads what is.
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: m_stateMayHaveChanged = true; return true;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        m_stateMayHaveChanged = true;
        // X11 reports our own hiding as minimizing.
        return !m_hidden;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        m_focused = event.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        // A key let go while another window has the focus sends no release here and would stay
        // down.
        m_input.releaseAllKeys();
        if (!m_focused) {
            releaseButtonsOutside();
            releaseButtonsHeldBySdl(m_window);
        }
        return true;
    case SDL_WINDOWEVENT_CLOSE: requestClose(); return true;
    default: return false;
    }
}

bool SDLWindow::handleKey(const SDL_KeyboardEvent& event)
{
    // Asked at the press only, so that the release and the keys between are judged by the same
    // answer.
    if (event.type == SDL_KEYDOWN && event.keysym.sym == SDLK_RALT)
        m_rightAltIsAltGr = isRightAltAltGr(m_window);
    // SDL's global modifier state is that of the newest event, so it may be ahead of this one.
    m_input.setKeyboardModifiers(translateModifiers(event.keysym.mod & ~(m_rightAltIsAltGr ? KMOD_RALT : KMOD_NONE)));
    const Fw::Key key = translateVirtualKey(event.keysym.sym, event.keysym.scancode, event.keysym.mod & KMOD_NUM);
    // A keypad digit gets this far only with Num Lock off, when it is a navigation key;
    // `handleText` then drops any text that comes with it.
    m_keypadKeyDown = event.type == SDL_KEYDOWN && key >= Fw::KeyKeypad0;

    // Kept by scan code, so that a release names the key that was pressed. If keypad 7 goes down
    // with Num Lock off and Num Lock is then switched on, translating the release would give
    // `Fw::KeyNone`, but the array still holds the keypad key.
    Fw::Key& heldKey = m_heldKeys[event.keysym.scancode];
    if (event.type == SDL_KEYUP) {
        m_input.processKeyUp(std::exchange(heldKey, Fw::KeyNone));
        return true;
    }
    // Never stored as held nor passed on as a press, and a held Alt+F4 asks only once.
    if (key == Fw::KeyF4 && (getKeyboardModifiers() & Fw::AltModifier)) {
        if (!event.repeat)
            requestClose();
        return false;
    }
    // SDL's repeats are left out here, as `poll` calls `repeatKeys` itself.
    if (!event.repeat) {
        heldKey = key;
        m_input.processKeyDown(key);
    }
    return true;
}

bool SDLWindow::handleText(const SDL_TextInputEvent& event)
{
    if (m_keypadKeyDown || (getKeyboardModifiers() & (Fw::CtrlModifier | Fw::AltModifier)))
        return false;
    // An input method is another program, which may send anything.
    const std::optional<std::string> text = stdext::try_utf8_to_latin1(event.text);
    if (!text) {
        g_logger.warning("Text input ignored: it is not valid UTF-8");
        return false;
    }
    // Each byte is one Latin-1 character. The cast keeps those above 127 positive: "é" is 0xE9 and
    // arrives as 233, where a signed char would give -23.
    for (const char byte : *text)
        m_input.processText(static_cast<uint8_t>(byte));
    return true;
}

bool SDLWindow::handleMouse(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEMOTION: processMouseMove({event.motion.x, event.motion.y}); return true;
    case SDL_MOUSEBUTTONDOWN: m_input.processMousePress(translateMouseButton(event.button.button)); return true;
    case SDL_MOUSEBUTTONUP:
        processMouseRelease(translateMouseButton(event.button.button), {event.button.x, event.button.y});
        return true;
    case SDL_MOUSEWHEEL:
        // Only the direction counts: a y of 3 is one step up, and purely sideways scrolling is not
        // handled.
        if (event.wheel.y != 0)
            m_input.processMouseWheel(event.wheel.y > 0 ? Fw::MouseWheelUp : Fw::MouseWheelDown);
        return event.wheel.y != 0;
    default: return false;
    }
}

void SDLWindow::onShownAs(bool maximized)
{
    // Set before `readState`, which leaves the flag alone while a window manager has yet to do as
    // asked. Forcing it passes the size on even if it is unchanged, except while a maximize is
    // pending.
    m_maximized = maximized;
    m_visible = true;
    readState(true);
}

void SDLWindow::requestClose() const
{
    // Without a callback a request to close does nothing; the window is not destroyed here in
    // either case.
    if (m_onClose)
        m_onClose();
}
