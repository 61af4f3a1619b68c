#pragma once

#include <cstdint>

namespace Fw {

/// The bits that the "$" blocks of a style react to.
enum WidgetState : int {
    InvalidState = -1,
    ActiveState = 1,
    FocusState = 2,
    HoverState = 4,
    PressedState = 8,
    DisabledState = 16,
    CheckedState = 32,
    OnState = 64,
    FirstState = 128,
    MiddleState = 256,
    LastState = 512,
    AlternateState = 1024,
    DraggingState = 2048,
    HiddenState = 4096,
    MobileState = 8192,
};

enum FocusReason : uint8_t {
    MouseFocusReason = 0,
    KeyboardFocusReason = 1,
    ActiveFocusReason = 2, ///< A call of `focus`, or a change of the tree.
};

/// Which child takes the focus when it gets its first style.
enum AutoFocusPolicy : uint8_t { AutoFocusNone = 0, AutoFocusFirst = 1, AutoFocusLast = 2 };

} // namespace Fw

/// The listeners that make the "[text-event]" runs of a text react to the mouse.
enum WidgetEvents : uint8_t { TextClickEvent = 1, TextHoverEvent = 2 };

/// The occasions on which a widget can play a sound.
enum WidgetSound : int { ClickSound = 1, ShowSound = 2 };
