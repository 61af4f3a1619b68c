#pragma once

#include "framework/window/input_event.h"

#include <functional>
#include <utility>
#include <vector>

/// Notes input events as texts: "down 65 with 17", "press 65 after 30", "text a", "move 10 20 by 1 2", "button 1",
/// "release 1", "wheel 1 button 3". "with" gives the modifiers, when there are any.
class InputLog {
public:
    std::function<void(const InputEvent&)> recorder();

    size_t size() const { return m_texts.size(); }
    std::vector<std::string> take() { return std::exchange(m_texts, {}); }

private:
    std::vector<std::string> m_texts;
};
