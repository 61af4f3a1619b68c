#pragma once

#include "framework/window/input_event.h"

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

/// The state of keyboard and mouse, and the input events made from its changes. It knows no window
/// system: a back end feeds it translated keys and buttons.
///
/// The getters and `setKeyDelay` may be called from any thread, the rest from the main thread only.
class WindowInput {
public:
    using Callback = std::function<void(const InputEvent&)>;

    void setOnInputEvent(Callback callback) { m_onInputEvent = std::move(callback); }
    void addKeyListener(Callback listener) { m_keyListeners.push_back(std::move(listener)); }
    /// Hands the last event, with the present modifiers, to the listeners.
    void notifyKeyListeners() const;

    void setKeyboardModifiers(int modifiers);
    void processKeyDown(Fw::Key key);
    void processKeyUp(Fw::Key key);
    /// Raises a key-text event for a printable Latin-1 character and ignores any other.
    void processText(char32_t codePoint);
    /// Raises a key-press event for every held key whose delay has passed.
    void repeatKeys();
    /// Releases the keys with their events; forgets the modifiers and the buttons.
    void releaseAllKeys();
    /// For a focus that has gone to another client, which then gets the releases of the held buttons: each button
    /// that was pressed and not yet released is released now, at that position, and its own release, should it come
    /// later, raises nothing. The mouse position stays as it was.
    void releaseButtonsAt(const Point& position);
    /// Back to the state of a window that was never used, without events: nothing held, every delay the default,
    /// no callback and no listener.
    void reset();

    void processMouseMove(const Point& position);
    void processMousePress(Fw::MouseButton button);
    /// The button reads as pressed until the logic thread gets to the release event.
    /// `at`, when given, is where the release is raised in place of the mouse position, which stays as it was.
    void processMouseRelease(Fw::MouseButton button, const std::optional<Point>& at = std::nullopt);
    void processMouseWheel(Fw::MouseWheelDirection direction);

    bool isKeyPressed(Fw::Key key) const { return key < Fw::keyCount && m_keys[key].pressed; }
    void setKeyDelay(Fw::Key key, uint8_t delay);
    /// `Fw::MouseNoButton` asks for any button.
    bool isMouseButtonPressed(Fw::MouseButton button) const;
    int getKeyboardModifiers() const { return m_modifiers; }
    Point getMousePosition() const { return m_mousePosition; }

private:
    static constexpr uint8_t defaultRepeatDelay = 30;
    struct KeyState {
        int64_t firstPress = 0;
        int64_t lastRepeat = 0;
        std::atomic<bool> pressed = false;
        std::atomic<uint8_t> repeatDelay = defaultRepeatDelay;
    };
    static constexpr int buttonCount = Fw::MouseExtraButton2 + 1;

    void raise() const;
    void raiseRelease(Fw::MouseButton button, const Point& position);
    void raiseKey(InputEventType type, Fw::Key key, int autoRepeatTicks = 0);

    InputEvent m_event;
    Callback m_onInputEvent;
    std::vector<Callback> m_keyListeners;
    std::array<KeyState, Fw::keyCount> m_keys;
    int64_t m_lastRepeatCheck = 0;
    /// The number of the press that holds each button down, 0 while it is up.
    std::array<std::atomic<uint64_t>, buttonCount> m_buttonPresses{};
    uint64_t m_pressCount = 0;
    /// Bits (1 << button) of the presses raised and not yet released, and of the buttons that `releaseButtonsAt`
    /// released, whose own release is not raised again. Main thread only.
    uint32_t m_heldButtons = 0;
    uint32_t m_releasedEarly = 0;
    std::atomic<int> m_modifiers = 0;
    std::atomic<Point> m_mousePosition;
};
