#pragma once

#include "framework/graphics/declarations.h"

#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ScheduledEvent;

/// Loads image files as textures and keeps one for each path. Any thread may use it, except where noted.
class TextureManager {
public:
    void terminate();

    /// A path whose name has no extension names a PNG file; the decoder goes by content. The smoothness changes for
    /// every user of the texture. A file that cannot be loaded is logged and gives null.
    TexturePtr getTexture(const std::string& path, bool smooth = true);
    void preload(const std::string& path, bool smooth) { getTexture(path, smooth); }
    /// The picture of the file that `getTexture` reads for this path, without caching it. Null when no decoder accepts
    /// it; throws when the file cannot be read.
    static ImagePtr loadImage(const std::string& path);
    /// Decodes the contents of an image file without caching it; null when no decoder accepts them.
    TexturePtr loadTexture(std::string_view bytes);

    void clearCache();
    /// Forgets the textures that nobody else holds and that have not been used for 25 minutes.
    void collectUnused();
    /// Script thread. From now on, cached textures follow their files.
    void liveReload();
    /// Main thread. Advances the animations, at most every 16 ms.
    void poll();

private:
    struct Entry {
        TexturePtr texture;
        int64_t fileTime = 0; ///< The file's modification time when it was read.
    };

    TexturePtr findCached(const std::string& path) const;
    TexturePtr loadFile(const std::string& path);
    void reloadChangedFiles();

    mutable std::shared_mutex m_mutex;
    std::unordered_map<std::string, Entry> m_cache;
    std::vector<AnimatedTexturePtr> m_animatedTextures;
    std::shared_ptr<ScheduledEvent> m_liveReloadEvent;
    int64_t m_lastPollTime = 0;
};

extern TextureManager g_textures;
