#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Image;

/// Window managers differ in what they tell a client and in how they place and frame its window.
enum class WindowManager { none, openbox, icewm };

struct VirtualDisplayOptions {
    WindowManager windowManager = WindowManager::none;
    int width = 1280;
    int height = 1024;
    /// A screen that `xrandr -s` changes to 1920x1080, 1280x720 or 1024x768, and starts at the one of those that
    /// the width and the height give: Xorg with the dummy video driver, since Xvfb keeps the size it started with.
    bool resizableScreen = false;
};

/// An X server for one test alone, since tests that run side by side cannot share a focus and a pointer.
/// DISPLAY names it while it lives, for this process and its children. Make it before any thread and any
/// window; it throws when the server does not come up.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const VirtualDisplayOptions& options = {});
    ~VirtualDisplay();
    /// Why this machine cannot give a `resizableScreen`: what it lacks of Xorg. None when it can.
    static std::optional<std::string> whyNoResizableScreen();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    /// Runs a shell command to its end and gives its output without the last line feed.
    std::string run(const std::string& command) const;
    /// For example "key ctrl+a" or "mousemove 10 20 click 1".
    std::string xdotool(const std::string& arguments) const { return run("xdotool " + arguments); }
    /// Lets the tool, another client such as "xsel --clipboard --input", own the clipboard with the bytes that it
    /// reads, and waits until it does. It throws when that never happens.
    void giveClipboard(const std::string& tool, std::string_view bytes) const;
    /// The X id of the client's window, or "" while there is none.
    std::string findClientWindow() const;
    /// Maps a window of another client, of 200 x 100 at that place of the screen, and gives its X id once it is
    /// there. It lasts as long as this object.
    std::string openOtherClient(int x, int y);
    /// What the X server shows in a window that is mapped.
    std::shared_ptr<Image> capture(const std::string& window) const;
    /// Ends the window manager at once, as a crash ends it, and waits until it is gone.
    void killWindowManager();
    /// Ends the server at once and waits until it is gone, as a desktop session or a remote link may end.
    void killServer();

private:
    struct Child {
        int id;
        int output;
    };

    /// Starts a program and waits for its first line of output. It ends with this object, or with this process.
    std::string start(std::vector<std::string> arguments);

    /// Starts Xorg with a configuration of its own, and gives its display number. It throws with the errors that the
    /// server logged when it does not come up.
    std::string startResizableServer(const VirtualDisplayOptions& options);

    std::vector<Child> m_children;
    std::optional<std::string> m_previousDisplay;
};
