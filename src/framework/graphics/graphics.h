#pragma once

#include "framework/util/size.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

/// Brings OpenGL up and knows what the driver offers. `init` and `terminate` run on the main thread with the window's
/// context current; everything else is for any thread.
class Graphics {
public:
    /// Makes the painter. Returns only when the driver is usable; otherwise the process ends with a fatal message.
    void init(const Size& windowSize);
    /// Tells the user which driver was found too old, and ends the process as a fatal message does.
    [[noreturn]] static void refuseDriver(std::string_view version, std::string_view renderer);
    /// From here on, objects that die leave their OpenGL names to the end of the context.
    void terminate();
    bool isInitialized() const { return m_initialized; }

    /// Hands the deletion of an OpenGL object to the main thread, unless the context is gone.
    void deleteOnMainThread(std::function<void()> deletion) const;

    void setViewportSize(const Size& size) { m_viewportSize = size; }
    Size getViewportSize() const { return m_viewportSize; }

    std::string getVendor() const { return m_vendor; }
    std::string getRenderer() const { return m_renderer; }
    std::string getVersion() const { return m_version; }
    /// The longest side that a texture may have; 16384 until the driver has been asked.
    int getMaxTextureSize() const { return m_maxTextureSize; }

private:
    std::atomic<bool> m_initialized = false;
    std::string m_vendor;
    std::string m_renderer;
    std::string m_version;
    int m_maxTextureSize = 16384;
    std::atomic<Size> m_viewportSize;
};

extern Graphics g_graphics;
