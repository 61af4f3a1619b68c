#pragma once

#include "framework/util/point.h"

#include <cstdint>
#include <string>

namespace Fw {

// clang-format off
/// Scripts compare key codes with these numbers, so the gaps (4, 24, 133) must stay.
enum Key : uint8_t {
    KeyNone = 0,
    KeyEscape = 1,
    KeyTab = 2,
    KeyBackspace = 3,
    KeyEnter = 5,
    KeyInsert = 6,
    KeyDelete = 7,
    KeyPause = 8,
    KeyPrintScreen = 9,
    KeyHome = 10,
    KeyEnd = 11,
    KeyPageUp = 12,
    KeyPageDown = 13,
    KeyUp = 14,
    KeyDown = 15,
    KeyLeft = 16,
    KeyRight = 17,
    KeyNumLock = 18,
    KeyScrollLock = 19,
    KeyCapsLock = 20,
    KeyCtrl = 21,
    KeyShift = 22,
    KeyAlt = 23,
    KeyMeta = 25,
    KeyMenu = 26,
    KeySpace = 32,
    KeyApostrophe = 39,
    KeyComma = 44,
    KeyMinus = 45,
    KeyPeriod = 46,
    KeySlash = 47,
    Key0 = 48, Key1, Key2, Key3, Key4, Key5, Key6, Key7, Key8, Key9,
    KeySemicolon = 59,
    KeyEquals = 61,
    KeyA = 65, KeyB, KeyC, KeyD, KeyE, KeyF, KeyG, KeyH, KeyI, KeyJ, KeyK, KeyL, KeyM,
    KeyN, KeyO, KeyP, KeyQ, KeyR, KeyS, KeyT, KeyU, KeyV, KeyW, KeyX, KeyY, KeyZ,
    KeyLeftBracket = 91,
    KeyBackslash = 92,
    KeyRightBracket = 93,
    KeyGrave = 96,
    KeyF1 = 128, KeyF2, KeyF3, KeyF4, KeyF5,
    KeyF6 = 134, KeyF7, KeyF8, KeyF9, KeyF10, KeyF11, KeyF12,
    KeyKeypad0 = 141, KeyKeypad1, KeyKeypad2, KeyKeypad3, KeyKeypad4,
    KeyKeypad5, KeyKeypad6, KeyKeypad7, KeyKeypad8, KeyKeypad9,
};
// clang-format on
constexpr int keyCount = KeyKeypad9 + 1;

enum KeyboardModifier : int {
    NoModifier = 0,
    CtrlModifier = 1,
    AltModifier = 2,
    ShiftModifier = 4,
    MetaModifier = 8,
    /// The key that shortcuts are made with; set and cleared together with Ctrl.
    ShortcutModifier = 16,
    /// What the modifiers read while Ctrl alone is held.
    CtrlShortcutModifiers = CtrlModifier | ShortcutModifier,
};

enum MouseButton : uint8_t {
    MouseNoButton = 0,
    MouseLeftButton = 1,
    MouseRightButton = 2,
    MouseMiddleButton = 3,
    MouseExtraButton1 = 4,
    MouseExtraButton2 = 5,
};

enum MouseWheelDirection : uint8_t {
    MouseNoWheel = 0,
    MouseWheelUp = 1,
    MouseWheelDown = 2,
};

} // namespace Fw

enum InputEventType : uint8_t {
    NoInputEvent = 0,
    KeyTextInputEvent = 1,
    KeyDownInputEvent = 2,
    KeyPressInputEvent = 3,
    KeyUpInputEvent = 4,
    MousePressInputEvent = 5,
    MouseReleaseInputEvent = 6,
    MouseMoveInputEvent = 7,
    MouseWheelInputEvent = 8,
};

struct InputEvent {
    InputEventType type = NoInputEvent;
    Fw::MouseWheelDirection wheelDirection = Fw::MouseNoWheel;
    Fw::MouseButton mouseButton = Fw::MouseNoButton;
    Fw::Key keyCode = Fw::KeyNone;
    std::string keyText;       ///< one Latin-1 byte, in key-text events
    int keyboardModifiers = 0; ///< `Fw::KeyboardModifier` bits
    Point mousePos;            ///< client coordinates divided by the display density
    Point mouseMoved;          ///< the change of `mousePos`, in mouse-move events
    int autoRepeatTicks = 0;   ///< milliseconds the key has been held, in repeated key-press events

    /// Starts a new event. The modifiers and the mouse position carry over.
    void reset(InputEventType newType)
    {
        *this = {newType, Fw::MouseNoWheel, Fw::MouseNoButton, Fw::KeyNone, {}, keyboardModifiers, mousePos, {}, 0};
    }
};
