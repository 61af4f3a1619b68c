#pragma once

#include "framework/graphics/draw/draw_pool_type.h"

#include <string>

/// How the logic loop asks the game what to draw. The defaults are those of a program without a game: it is never
/// online and draws only the interface.
///
/// Everything is called on the logic thread.
class ApplicationDrawEvents {
public:
    virtual ~ApplicationDrawEvents() = default;

    virtual bool isOnline() const { return false; }
    /// Once a turn while online, before anything is drawn.
    virtual void preLoad() {}
    virtual bool canDraw(DrawPoolType type) const;
    /// Records one frame of a pool.
    virtual void draw(DrawPoolType type);

    /// Whether the assets in use can only be loaded asynchronously.
    virtual bool isForcingAsyncTextures() const { return false; }
    virtual void onLoadingAsyncTextureChange(bool /*enabled*/) {}
    virtual void doMapScreenshot(const std::string& /*file*/) {}
};

/// All that the framework knows of the game.
class ApplicationClient : public ApplicationDrawEvents {
public:
    /// On the main thread, once the framework is up and before the first script.
    virtual void init() {}
    /// On the main thread, once the modules are unloaded and while the script state and OpenGL still exist.
    virtual void terminate() {}
    /// Every two seconds: one step in releasing the textures that the game no longer draws.
    virtual void collectUnusedTextures() {}
};
