#pragma once

#include <string>

/// An X server of its own, for a program whose display is to be taken away from it. Killed with this object.
class OwnDisplay {
public:
    /// Throws when the server does not start.
    OwnDisplay();
    ~OwnDisplay();
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    /// As DISPLAY wants it, such as ":3".
    const std::string& name() const { return m_name; }
    /// Kills the server at once and waits until it is gone, as a desktop session or a remote link may end.
    void kill();

private:
    int m_id = 0;
    std::string m_name;
};
