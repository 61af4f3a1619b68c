#pragma once

#include "framework/window/input_event.h"

#include <map>
#include <string>
#include <vector>

/// Names for the window's cursors, and the stack of those that the interface has pushed.
/// Script thread only.
class Mouse {
public:
    /// Forgets the names and the stack.
    void terminate();

    /// Reads a cursor file (default extension "qvml") and shows its "default" cursor. Failures are logged.
    void loadCursors(const std::string& file);
    /// Throws when the file cannot be read.
    void addCursor(const std::string& name, const std::string& file, const Point& hotSpot);
    /// False for an unknown name.
    bool pushCursor(const std::string& name);
    /// Takes the last entry of that cursor off the stack; the top one for an empty or unknown name.
    void popCursor(const std::string& name);
    bool isCursorChanged() const { return !m_cursorStack.empty(); }
    /// -1 for an unknown name.
    int getCursorId(const std::string& name) const;
    /// `Fw::MouseNoButton` asks for any button.
    bool isPressed(Fw::MouseButton button) const;

    /// Tells widgets to ask the window for system cursors instead of pushing named ones.
    void setUseNativeCursor(bool use) { m_useNativeCursor = use; }
    bool isUsingNativeCursor() const { return m_useNativeCursor; }

private:
    std::map<std::string, int> m_cursorIds;
    std::vector<int> m_cursorStack;
    bool m_useNativeCursor = false;
};

extern Mouse g_mouse;
