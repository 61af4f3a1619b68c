/*
 * Turns input events into short texts that tests can compare. The callback from recorder()
 * describes each event by its type, appends the modifiers and adds the text to the list that
 * take() empties.
 */
#include "support/window/input_log.h"

#include "framework/util/cast.h"

namespace {

std::string describe(const InputEvent& event)
{
    const std::string key = std::to_string(event.keyCode);
    const std::string button = std::to_string(event.mouseButton);
    switch (event.type) {
    case KeyTextInputEvent: return "text " + event.keyText;
    case KeyDownInputEvent: return "down " + key;
    case KeyPressInputEvent:
        // Zero ticks add nothing: "press 65" for 0, "press 65 after 30" for 30.
        return "press " + key + (event.autoRepeatTicks ? " after " + std::to_string(event.autoRepeatTicks) : "");
    case KeyUpInputEvent: return "up " + key;
    case MousePressInputEvent: return "button " + button;
    case MouseReleaseInputEvent: return "release " + button;
    case MouseMoveInputEvent:
        return "move " + stdext::to_string(event.mousePos) + " by " + stdext::to_string(event.mouseMoved);
    case MouseWheelInputEvent: return "wheel " + std::to_string(event.wheelDirection) + " button " + button;
    default: return "none";
    }
}

} // namespace

std::function<void(const InputEvent&)> InputLog::recorder()
{
    // Holds a pointer to this log, which must outlive the callback and stay in place.
    return [this](const InputEvent& event) {
        m_texts.push_back(describe(event) +
                          (event.keyboardModifiers ? " with " + std::to_string(event.keyboardModifiers) : ""));
    };
}
