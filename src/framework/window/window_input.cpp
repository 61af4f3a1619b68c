/*
 * Turns translated key, button, wheel and mouse changes into input events for a single callback.
 * The handlers fill one shared `m_event`, which carries the mouse position and the modifiers over
 * from one event to the next, so the order of the writes to it matters. Key repeats are made here
 * from the clock and come only as often as `repeatKeys` is called. What other threads may ask for
 * is kept apart from the event, in atomics.
 */
#include "framework/window/window_input.h"

#include "framework/core/clock.h"
#include "framework/core/event_dispatcher.h"
#include "framework/util/math.h"

#include <algorithm>

namespace {

// In milliseconds: however often `repeatKeys` is called, it looks through the keys at most once in
// this time.
constexpr int64_t repeatCheckInterval = 2;

/// The bits that a modifier key stands for; 0 for any other key.
int modifiersOf(Fw::Key key)
{
    switch (key) {
    case Fw::KeyCtrl: return Fw::CtrlShortcutModifiers;
    case Fw::KeyAlt: return Fw::AltModifier;
    case Fw::KeyShift: return Fw::ShiftModifier;
    case Fw::KeyMeta: return Fw::MetaModifier;
    default: return Fw::NoModifier;
    }
}

} // namespace

void WindowInput::notifyKeyListeners() const
{
    for (const Callback& listener : m_keyListeners)
        listener(m_event);
}

// Kept twice: the event's copy goes out with later events, the atomic one answers
// `getKeyboardModifiers` on other threads.
void WindowInput::setKeyboardModifiers(int modifiers)
{
    m_event.keyboardModifiers = modifiers;
    m_modifiers = modifiers;
}

void WindowInput::processKeyDown(Fw::Key key)
{
    // A modifier key only changes the bits: it raises no event and never counts as held in
    // `m_keys`.
    if (const int modifiers = modifiersOf(key)) {
        setKeyboardModifiers(m_modifiers | modifiers);
        return;
    }
    // The range is checked before the key is used as an index. The exchange marks the key and
    // tells whether it was down already, so a second down without a release raises nothing.
    if (key == Fw::KeyNone || key >= Fw::keyCount || m_keys[key].pressed.exchange(true))
        return;

    // Counting from the press delays the first repeat: with a delay of 30, a key pressed at 1000
    // repeats at 1030 at the earliest.
    m_keys[key].firstPress = m_keys[key].lastRepeat = g_clock.millis();
    raiseKey(KeyDownInputEvent, key);
    raiseKey(KeyPressInputEvent, key);
}

void WindowInput::processKeyUp(Fw::Key key)
{
    if (const int modifiers = modifiersOf(key)) {
        setKeyboardModifiers(m_modifiers & ~modifiers);
        return;
    }
    // With Num Lock on, the keypad's releases no longer arrive as keys.
    if (key == Fw::KeyNumLock) {
        // Keypad keys that are not held raise nothing. Num Lock's own release follows below.
        for (int keypadKey = Fw::KeyKeypad0; keypadKey <= Fw::KeyKeypad9; ++keypadKey)
            processKeyUp(static_cast<Fw::Key>(keypadKey));
    }
    if (key < Fw::keyCount && m_keys[key].pressed.exchange(false))
        raiseKey(KeyUpInputEvent, key);
}

void WindowInput::processText(char32_t codePoint)
{
    const bool printable = (codePoint >= 32 && codePoint < 127) || (codePoint >= 160 && codePoint <= 255);
    if (!printable)
        return;
    m_event.reset(KeyTextInputEvent);
    // One Latin-1 byte, not UTF-8: code point 233 becomes the single byte 0xE9.
    m_event.keyText.assign(1, static_cast<char>(codePoint));
    raise();
}

void WindowInput::repeatKeys()
{
    const int64_t now = g_clock.millis();
    if (now - m_lastRepeatCheck < repeatCheckInterval)
        return;
    m_lastRepeatCheck = now;

    for (int key = 0; key < Fw::keyCount; ++key) {
        KeyState& state = m_keys[key];
        if (!state.pressed || now - state.lastRepeat < state.repeatDelay)
            continue;
        // Set to now, not to the time when the repeat was due, so a call that comes 100 ms late
        // raises one repeat and no burst.
        state.lastRepeat = now;
        raiseKey(KeyPressInputEvent, static_cast<Fw::Key>(key), stdext::saturate_cast<int>(now - state.firstPress));
    }
}

void WindowInput::releaseAllKeys()
{
    for (int key = 0; key < Fw::keyCount; ++key) {
        if (m_keys[key].pressed)
            processKeyUp(static_cast<Fw::Key>(key));
    }
    // Only after the releases, whose events are raised while `m_event` still holds the modifiers.
    setKeyboardModifiers(Fw::NoModifier);
    for (auto& press : m_buttonPresses)
        press = 0;
}

void WindowInput::releaseButtonsAt(const Point& position)
{
    // Emptied before any event is raised, so a callback that comes back here finds no button to
    // release twice.
    const uint32_t held = std::exchange(m_heldButtons, 0);
    m_releasedEarly |= held;
    for (int button = Fw::MouseLeftButton; button < buttonCount; ++button) {
        if ((held & (1U << button)) == 0)
            continue;
        m_buttonPresses[button] = 0;
        raiseRelease(static_cast<Fw::MouseButton>(button), position);
    }
}

void WindowInput::reset()
{
    m_onInputEvent = {};
    m_keyListeners.clear();
    m_event = {};
    for (KeyState& state : m_keys) {
        // Field by field, since a struct with atomics cannot be assigned as a whole.
        state.firstPress = state.lastRepeat = 0;
        state.pressed = false;
        state.repeatDelay = defaultRepeatDelay;
    }
    m_lastRepeatCheck = 0;
    // The buttons are let go, but `m_pressCount` goes on: a release still on its way to the logic thread must not
    // end a later press.
    for (auto& press : m_buttonPresses)
        press = 0;
    m_heldButtons = m_releasedEarly = 0;
    m_modifiers = 0;
    m_mousePosition = Point();
}

void WindowInput::processMouseMove(const Point& position)
{
    m_event.reset(MouseMoveInputEvent);
    // Needs the old position, so it comes before the next line: from (10, 10) to (13, 8) the mouse
    // moved by (3, -2).
    m_event.mouseMoved = position - m_event.mousePos;
    m_event.mousePos = position;
    m_mousePosition = position;
    raise();
}

void WindowInput::processMousePress(Fw::MouseButton button)
{
    if (button == Fw::MouseNoButton || button >= buttonCount)
        return;
    // Counted up first, so the numbers start at 1 and 0 is left to mean that the button is up.
    m_buttonPresses[button] = ++m_pressCount;
    const uint32_t bit = 1U << button;
    m_heldButtons |= bit;
    m_releasedEarly &= ~bit;
    m_event.reset(MousePressInputEvent);
    m_event.mouseButton = button;
    raise();
}

void WindowInput::processMouseRelease(Fw::MouseButton button, const std::optional<Point>& at)
{
    if (button == Fw::MouseNoButton || button >= buttonCount)
        return;
    const uint32_t bit = 1U << button;
    // `releaseButtonsAt` has raised this release already. The bit goes, so only one release is
    // swallowed.
    if ((m_releasedEarly & bit) != 0) {
        m_releasedEarly &= ~bit;
        return;
    }
    m_heldButtons &= ~bit;
    // Ends this press only: the button may be down again by the time the logic thread gets here.
    auto& press = m_buttonPresses[button];
    // If press 5 is released and press 6 has begun when this runs, the comparison finds 6 and
    // leaves it. The queued function refers into `m_buttonPresses`, so this object must outlive
    // it.
    g_dispatcher.addEvent([&press, released = press.load()] {
        uint64_t expected = released;
        press.compare_exchange_strong(expected, 0);
    });
    raiseRelease(button, at.value_or(m_event.mousePos));
}

void WindowInput::processMouseWheel(Fw::MouseWheelDirection direction)
{
    m_event.reset(MouseWheelInputEvent);
    m_event.wheelDirection = direction;
    m_event.mouseButton = Fw::MouseMiddleButton;
    raise();
}

void WindowInput::setKeyDelay(Fw::Key key, uint8_t delay)
{
    // A held key follows the new delay at the next check; with 0 it repeats at every check.
    if (key < Fw::keyCount)
        m_keys[key].repeatDelay = delay;
}

bool WindowInput::isMouseButtonPressed(Fw::MouseButton button) const
{
    if (button == Fw::MouseNoButton)
        return std::any_of(m_buttonPresses.begin(), m_buttonPresses.end(),
                           [](const auto& press) { return press != 0; });
    return button < buttonCount && m_buttonPresses[button] != 0;
}

void WindowInput::raise() const
{
    if (m_onInputEvent)
        m_onInputEvent(m_event);
}

void WindowInput::raiseRelease(Fw::MouseButton button, const Point& position)
{
    // Every later event goes on from the place where the mouse really is.
    const Point mousePosition = m_event.mousePos;
    m_event.reset(MouseReleaseInputEvent);
    m_event.mouseButton = button;
    m_event.mousePos = position;
    raise();
    m_event.mousePos = mousePosition;
}

void WindowInput::raiseKey(InputEventType type, Fw::Key key, int autoRepeatTicks)
{
    m_event.reset(type);
    m_event.keyCode = key;
    m_event.autoRepeatTicks = autoRepeatTicks;
    raise();
}
