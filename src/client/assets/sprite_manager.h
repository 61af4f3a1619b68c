#pragma once

#include "client/assets/shared_slot.h"

#include <cstdint>
#include <memory>
#include <string>

class Image;

/// The one source of sprite images: an SPR or CWM file, or the sprite sheets while the appearance catalogue is in use.
/// getSpriteImage may be called from any thread and keeps what it is reading alive; the rest is the logic thread's.
class SpriteManager {
public:
    /// Loads `file` with the extension "cwm" if that exists, else with "spr", and fires g_sprites.onLoadCWMSpr or
    /// g_sprites.onLoadSpr. Failures are logged, except that neither file exists.
    bool loadSpr(const std::string& file);
    /// Opens the loaded file anew: in memory, or once for each worker while textures load asynchronously.
    void reload();
    /// isLoaded keeps its answer.
    void unload();

    bool isLoaded() const { return m_loaded; }
    uint32_t getSprSignature() const { return m_signature; }
    int getSpritesCount() const { return m_spritesCount; }

    /// A new image, or none for an empty or unreadable sprite. Without one, `busy` is set if another thread is using
    /// the stream or decoding the sheet: ask again later.
    std::shared_ptr<Image> getSpriteImage(uint32_t id, bool& busy) const;

private:
    struct Source;

    /// They throw, or log and give null.
    static std::shared_ptr<Source> openSpr(const std::string& path);
    static std::shared_ptr<Source> openCwm(const std::string& path);

    bool m_loaded = false;
    uint32_t m_signature = 0;
    int m_spritesCount = 0;
    SharedSlot<Source> m_source;
};

extern SpriteManager g_sprites;
