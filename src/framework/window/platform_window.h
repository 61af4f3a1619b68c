#pragma once

#include "framework/util/size.h"
#include "framework/window/window_input.h"

#include <memory>
#include <string_view>

class Color;
class Image;
using ImagePtr = std::shared_ptr<Image>;

/// The program's one window, with its OpenGL context. Texts are Latin-1.
///
/// `init`, `terminate`, `swapBuffers` and the callback setters belong to the main thread, where the
/// callbacks and listeners run too. Everything else may be called from any thread: the getters read
/// atomics, and what changes the window is posted to `g_mainThreadDispatcher`.
class PlatformWindow {
public:
    virtual ~PlatformWindow() = default;

    /// Creates the window, hidden, and makes its context current. A failure is fatal.
    virtual void init() = 0;
    virtual void terminate() = 0;
    /// Any thread. From now on nothing reaches the window system: the display is gone, or the process ends before
    /// the window could be closed, and one more call into a broken connection would end it in the middle of that.
    /// It is final: the process ends after it; `terminate` makes no call into the window system then, and a later
    /// `init` could not make a working window.
    virtual void abandon() = 0;
    /// Places the top left corner of the client area.
    virtual void move(const Point& position) = 0;
    /// A size below the minimum is ignored.
    virtual void resize(const Size& size) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    /// A hidden window is maximized by the next `show`, a fullscreen one when it leaves fullscreen, and a minimized
    /// one is shown maximized. Without a window manager the window covers the display itself. A `move` or `resize`
    /// of a maximized window ends that state and then places it.
    virtual void maximize() = 0;
    /// Repeats held keys, pumps the events and animates the cursor. Does nothing off the main thread.
    virtual void poll() = 0;
    virtual void swapBuffers() = 0;
    virtual void showMouse() = 0;
    virtual void hideMouse() = 0;
    /// A modal box; also usable before `init`. Not shown without a display or when CI is set.
    virtual void displayError(std::string_view caption, std::string_view message) = 0;
    void displayFatalError(std::string_view message) { displayError("FATAL ERROR", message); }

    /// The new cursor's id, or -1 after logging. Throws when the file cannot be read.
    int loadMouseCursor(const std::string& file, const Point& hotSpot);
    /// As `loadMouseCursor`, from a four-channel image, which may be animated.
    virtual int createMouseCursor(const ImagePtr& image, const Point& hotSpot) = 0;
    virtual void setMouseCursor(int cursorId) = 0;
    virtual void restoreMouseCursor() = 0;
    /// "text", "hand", "horizontal" and so on; an unknown name gives the arrow.
    virtual void setSystemCursor(const std::string& /*name*/) {}

    virtual void setTitle(std::string_view title) = 0;
    virtual void setMinimumSize(const Size& size) = 0;
    virtual void setFullscreen(bool fullscreen) = 0;
    virtual void setVerticalSync(bool enable) = 0;
    virtual void setIcon(const std::string& file) = 0;
    virtual void setClipboardText(std::string_view text) = 0;
    /// For window systems that let a program colour its title bar.
    virtual void setTitleBarColor(const Color& /*color*/) {}
    virtual Size getDisplaySize() = 0;
    /// Off the main thread this waits for it, at most a second, and then gives "".
    virtual std::string getClipboardText() = 0;
    virtual std::string getPlatformType() = 0;

    int getDisplayWidth() { return getDisplaySize().width(); }
    int getDisplayHeight() { return getDisplaySize().height(); }
    Size getSize() const { return m_size; }
    int getWidth() const { return getSize().width(); }
    int getHeight() const { return getSize().height(); }
    Size getMinimumSize() const { return m_minimumSize; }
    Point getPosition() const { return m_position; }
    int getX() const { return getPosition().x; }
    int getY() const { return getPosition().y; }
    /// The last size and position seen while neither maximized nor fullscreen, kept through both.
    Size getUnmaximizedSize() const { return m_unmaximizedSize; }
    Point getUnmaximizedPos() const { return m_unmaximizedPos; }
    /// False while minimized and before the first `show`; `hide` does not change it.
    bool isVisible() const { return m_visible; }
    /// Neither minimized nor hidden, and so worth drawing.
    bool isOnScreen() const { return m_visible && !m_hidden; }
    bool isFullscreen() const { return m_fullscreen; }
    bool isMaximized() const { return m_maximized; }
    bool hasFocus() const { return m_focused; }
    bool hasVerticalSync() const { return m_verticalSync; }
    /// The scale of the interface, by which mouse positions are divided.
    float getDisplayDensity() const { return m_displayDensity; }
    /// Ignores a density that is not a positive, finite number.
    void setDisplayDensity(float density);

    Point getMousePosition() const { return m_input.getMousePosition(); }
    int getKeyboardModifiers() const { return m_input.getKeyboardModifiers(); }
    bool isKeyPressed(Fw::Key key) const { return m_input.isKeyPressed(key); }
    /// `Fw::MouseNoButton` asks for any button.
    bool isMouseButtonPressed(Fw::MouseButton button) const { return m_input.isMouseButtonPressed(button); }
    /// The least time between two repeated presses of a held key, in milliseconds.
    void setKeyDelay(Fw::Key key, uint8_t delay) { m_input.setKeyDelay(key, delay); }

    void setOnClose(std::function<void()> callback) { m_onClose = std::move(callback); }
    void setOnResize(std::function<void(const Size&)> callback) { m_onResize = std::move(callback); }
    /// The event is valid only during the call.
    void setOnInputEvent(WindowInput::Callback callback) { m_input.setOnInputEvent(std::move(callback)); }
    /// Listeners run after every key message, and after any other while a modifier is held.
    void addKeyListener(WindowInput::Callback listener) { m_input.addKeyListener(std::move(listener)); }

    /// The state behind the input getters, for whoever replays input without a window system.
    WindowInput& getInput() { return m_input; }

protected:
    /// Back to the state of the window object as it was made, so that a window made after `terminate` starts as the
    /// first did: no place, size, flag, density, held input, callback or listener of the old window remains.
    void resetState();
    /// Stores a size that the window system reports and tells the callback, if it is new or `forced`.
    void updateSize(const Size& size, bool forced);
    void updateUnmaximizedGeometry();
    /// Takes a position in client pixels, which lies outside the window while the mouse is captured.
    void processMouseMove(const Point& position);
    /// Takes the position in client pixels where the button went up: one outside the window is released at
    /// `outsidePoint`, so that it clicks nothing and drops nothing on a widget.
    void processMouseRelease(Fw::MouseButton button, const Point& position);
    /// For a focus that went to another client, which the releases of the held buttons now go to: each is released
    /// at `outsidePoint`, once.
    void releaseButtonsOutside();
    /// Where a release outside the window comes, in interface pixels.
    Point outsidePoint() const;

    static constexpr Size initialSize{600, 480};
    static constexpr Size smallestSize{32, 32};
    static constexpr Size largestSize{7680, 4320};
    static constexpr Size unknownSize{-1, -1};

    WindowInput m_input;
    std::atomic<Size> m_size = initialSize;
    std::atomic<Size> m_minimumSize = initialSize;
    std::atomic<Point> m_position;
    std::atomic<Size> m_unmaximizedSize = unknownSize;
    std::atomic<Point> m_unmaximizedPos;
    std::atomic<bool> m_visible = false;
    std::atomic<bool> m_hidden = true;
    std::atomic<bool> m_focused = false;
    std::atomic<bool> m_fullscreen = false;
    std::atomic<bool> m_maximized = false;
    std::atomic<bool> m_verticalSync = false;
    std::atomic<float> m_displayDensity = 1.0f;
    std::function<void()> m_onClose;
    std::function<void(const Size&)> m_onResize;
};

extern PlatformWindow& g_window;
