/*
 * Turns paths into textures, keeping those read from files in a cache keyed by resolved path.
 * Files are read and decoded without the lock, which is taken only to look up or change the shared
 * containers. Animations are also held in a second list, which `poll` advances and `collectUnused`
 * has to count as an owner. Once live reload is on, a repeating event compares file times and puts
 * new pictures into the textures already handed out.
 */
#include "framework/graphics/texture/texture_manager.h"

#include "framework/core/clock.h"
#include "framework/core/event_dispatcher.h"
#include "framework/core/logger.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/file_names.h"
#include "framework/graphics/image/image.h"
#include "framework/graphics/texture/animated_texture.h"
#include "framework/resources/download_store.h"
#include "framework/resources/resource_manager.h"
#include "framework/util/exception.h"

TextureManager g_textures;

namespace {

constexpr int64_t pollInterval = 16;
constexpr int liveReloadInterval = 1000;
// In milliseconds, like the clock: 1'500'000 / 60'000 = 25 minutes.
constexpr int64_t unusedLifetime = 1'500'000;
constexpr std::string_view downloadsPrefix = "/downloads/";

// Cache keys do not carry the extension added here, so reading a file or its time for a key has to
// go through this function.
std::string fileOf(const std::string& path)
{
    return withDefaultExtension(path, "png");
}

// The store's names lack the prefix: "/downloads/a.png" is looked up as "a.png".
DownloadStore::Body findDownload(std::string_view path)
{
    return path.starts_with(downloadsPrefix) ? g_downloads.find(path.substr(downloadsPrefix.size())) : nullptr;
}

// Makes undecodable content an exception, so that `getTexture` logs it in the same way as a file
// that cannot be read.
TexturePtr requireDecoded(TexturePtr texture)
{
    if (!texture)
        throw stdext::exception("the file is damaged or not an image");
    return texture;
}

/// Null while the file cannot be read, as when an editor is still writing it.
ImagePtr tryLoadImage(const std::string& path)
{
    try {
        return TextureManager::loadImage(path);
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool isStale(const Texture& texture)
{
    return g_clock.millis() - texture.getLastUseTime() > unusedLifetime;
}

} // namespace

// Taking the event out of the member also lets a later `liveReload` start a new one.
void TextureManager::terminate()
{
    if (m_liveReloadEvent)
        std::exchange(m_liveReloadEvent, nullptr)->cancel();
    m_lastPollTime = 0;
    clearCache();
}

TexturePtr TextureManager::getTexture(const std::string& path, bool smooth)
{
    const std::string resolved = g_resources.resolvePath(path);
    TexturePtr texture;
    try {
        // A download stays out of the cache, since a later one may take its name.
        if (const auto download = findDownload(resolved))
            texture = requireDecoded(loadTexture(*download));
        else
            texture = findCached(resolved);
        if (!texture)
            texture = loadFile(resolved);
    } catch (const std::exception& error) {
        g_logger.error("Unable to load texture '{}': {}", path, error.what());
        return nullptr;
    }
    texture->touch();
    if (texture->isSmooth() != smooth)
        texture->setSmooth(smooth);
    return texture;
}

TexturePtr TextureManager::findCached(const std::string& path) const
{
    const std::shared_lock lock(m_mutex);
    const auto found = m_cache.find(path);
    return found != m_cache.end() ? found->second.texture : nullptr;
}

TexturePtr TextureManager::loadFile(const std::string& path)
{
    const std::string file = fileOf(path);
    // Taken before the contents are read: if the file changes in between, the recorded time is the
    // older one and live reload still notices the change.
    const int64_t fileTime = g_resources.getFileTime(file);
    TexturePtr texture = requireDecoded(loadTexture(g_resources.readFileContents(file)));
    texture->allowAtlasCache();

    const std::scoped_lock lock(m_mutex);
    // Replaces an entry that another thread may have stored for the path meanwhile; whoever holds
    // that texture keeps it.
    m_cache[path] = {texture, fileTime};
    return texture;
}

ImagePtr TextureManager::loadImage(const std::string& path)
{
    return Image::loadFromMemory(g_resources.readFileContents(fileOf(path)));
}

TexturePtr TextureManager::loadTexture(std::string_view bytes)
{
    ImagePtr image = Image::loadFromMemory(bytes);
    if (!image)
        return nullptr;
    if (!image->isAnimated())
        return std::make_shared<Texture>(std::move(image));

    std::vector<ImagePtr> frames;
    std::vector<uint16_t> durations;
    for (const Image::Frame& frame : image->getFrames()) {
        frames.push_back(frame.image);
        durations.push_back(frame.delay);
    }
    auto texture =
        std::make_shared<AnimatedTexture>(image->getSize(), frames, std::move(durations), image->getLoopCount());
    // Starts the unused period at loading, since a direct caller of this method does not pass
    // through the `touch` in `getTexture`.
    texture->touch();

    const std::scoped_lock lock(m_mutex);
    m_animatedTextures.push_back(texture);
    return texture;
}

// An animation held elsewhere stays valid, but `poll` no longer advances it.
void TextureManager::clearCache()
{
    const std::scoped_lock lock(m_mutex);
    m_animatedTextures.clear();
    m_cache.clear();
}

void TextureManager::collectUnused()
{
    const std::scoped_lock lock(m_mutex);
    // The cache goes first: dropping an animation's entry lowers its count from 2 to 1, so the
    // second pass can release it in the same call. The exclusive lock keeps `findCached` from
    // handing out a texture between the count and the removal.
    std::erase_if(m_cache, [](const auto& item) {
        const TexturePtr& texture = item.second.texture;
        // The list of animations is a second owner.
        return texture.use_count() <= (texture->isAnimatedTexture() ? 2 : 1) && isStale(*texture);
    });
    std::erase_if(m_animatedTextures,
                  [](const auto& texture) { return texture.use_count() == 1 && isStale(*texture); });
}

void TextureManager::poll()
{
    const int64_t now = g_clock.millis();
    if (now - m_lastPollTime < pollInterval)
        return;
    m_lastPollTime = now;

    // A shared lock is enough, as the list itself does not change.
    const std::shared_lock lock(m_mutex);
    for (const AnimatedTexturePtr& texture : m_animatedTextures)
        texture->update();
}

// A second call does nothing while the event exists.
void TextureManager::liveReload()
{
    if (!m_liveReloadEvent)
        m_liveReloadEvent = g_mainThreadDispatcher.cycleEvent([this] { reloadChangedFiles(); }, liveReloadInterval);
}

void TextureManager::reloadChangedFiles()
{
    // Files are read without the lock, which the logic thread needs in order to draw.
    const auto entries = [this] {
        const std::shared_lock lock(m_mutex);
        // The copied entries own their textures, so none is destroyed while the lock is released.
        return std::vector<std::pair<std::string, Entry>>(m_cache.begin(), m_cache.end());
    }();

    for (const auto& [path, entry] : entries) {
        const int64_t fileTime = g_resources.getFileTime(fileOf(path));
        // A failed read leaves the recorded time alone, so the file is tried again in the next
        // round: with 100 recorded and 120 on disk, 120 stays newer until a read succeeds.
        ImagePtr image = fileTime > entry.fileTime ? tryLoadImage(path) : nullptr;
        if (!image)
            continue;

        const std::scoped_lock lock(m_mutex);
        const auto cached = m_cache.find(path);
        // The entry may have been dropped or replaced while the file was read; the new image is
        // then discarded.
        if (cached == m_cache.end() || cached->second.texture != entry.texture)
            continue;
        // Other threads read an animation's frames without a lock, so it is loaded anew when it is next asked for.
        if (entry.texture->isAnimatedTexture()) {
            m_cache.erase(cached);
            continue;
        }
        cached->second.fileTime = fileTime;
        // The texture object stays the same, so its holders get the new picture without asking
        // again.
        entry.texture->setImage(std::move(image));
        g_drawPool.repaint(DrawPoolType::MAP);
        g_drawPool.repaint(DrawPoolType::FOREGROUND);
    }
}
