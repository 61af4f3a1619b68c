/*
 * Opens a legacy sprite file and serves single sprites from it to several threads, or passes
 * requests on to g_spriteAppearances when protobuf is in use. A Source is completed before
 * m_source publishes it, and readers hold a copy of the pointer, so loading, reloading and
 * unloading can replace it while a read still uses the old one. Reading moves a stream's position,
 * so each read first claims a slot through its flag.
 */
#include "client/assets/sprite_manager.h"

#include "client/assets/game_config.h"
#include "client/assets/game_version.h"
#include "client/assets/sprite_appearances.h"
#include "client/assets/sprite_file.h"
#include "framework/core/app_state.h"
#include "framework/core/logger.h"
#include "framework/core/thread_pool.h"
#include "framework/resources/file_stream.h"
#include "framework/resources/resource_manager.h"
#include "framework/script/lua_events.h"
#include "framework/util/scope_exit.h"
#include "framework/util/thread_index.h"

SpriteManager g_sprites;

/// An open sprite file. Once published, only the slots' flags and stream positions change.
struct SpriteManager::Source {
    struct Slot {
        FileStreamPtr stream;
        std::atomic<bool> busy = false;
    };

    /// Workers that build textures each get a stream on the file; a lone reader gets all of it in memory.
    explicit Source(std::string resolvedPath) : path(std::move(resolvedPath))
    {
        const bool concurrent = g_appState.isLoadingAsyncTexture() || isUsingProtobuf();
        // Created at its final size and moved as a whole, because the atomic flag makes a slot
        // neither copyable nor movable.
        slots = std::vector<Slot>(concurrent ? g_threadPool.getWorkerCount() : 1);
        for (Slot& slot : slots)
            slot.stream = g_resources.openFile(path);
        if (!concurrent)
            slots.front().stream->cache();
    }

    // Already resolved, so reload can open the same file again.
    std::string path;
    std::vector<Slot> slots;
    std::shared_ptr<const SpriteFile> file;
};

namespace {

void logLoadFailure(const std::string& path, const std::exception& error)
{
    g_logger.error("Failed to load sprites from '{}': {}", path, error.what());
}

} // namespace

bool SpriteManager::loadSpr(const std::string& file)
{
    // unload leaves this flag alone, so it is cleared here; a failed load then leaves no sprites
    // behind, not the previous ones.
    m_loaded = false;
    unload();

    const std::string cwmPath = g_resources.guessFilePath(file, "cwm");
    // A cwm file takes precedence over an spr file of the same name.
    const bool cwm = g_resources.fileExists(cwmPath);
    const std::string path = cwm ? cwmPath : g_resources.guessFilePath(file, "spr");
    if (!cwm && !g_resources.fileExists(path))
        return false;

    std::shared_ptr<Source> source;
    try {
        source = cwm ? openCwm(path) : openSpr(path);
    } catch (const std::exception& error) {
        logLoadFailure(path, error);
    }
    if (!source)
        return false;

    // Both values are read before the pointer is moved away. The source is published before the
    // script event, so that handlers can already fetch sprites.
    m_signature = source->file->getSignature();
    m_spritesCount = static_cast<int>(source->file->getSpriteCount());
    m_source.store(std::move(source));
    m_loaded = true;
    g_lua.callGlobalField("g_sprites", cwm ? "onLoadCWMSpr" : "onLoadSpr", path);
    return true;
}

std::shared_ptr<SpriteManager::Source> SpriteManager::openSpr(const std::string& path)
{
    auto source = std::make_shared<Source>(g_resources.resolvePath(path));
    // The source is not published yet, so this stream can be used without claiming its slot.
    source->file = SpriteFile::openSpr(*source->slots.front().stream);
    return source;
}

std::shared_ptr<SpriteManager::Source> SpriteManager::openCwm(const std::string& path)
{
    if (g_gameConfig.getSpriteSize() <= 32) {
        g_logger.error("Change your sprite size to 64x64 or larger for CWM support '{}'", path);
        return nullptr;
    }

    auto source = std::make_shared<Source>(g_resources.resolvePath(path));
    source->file = SpriteFile::openCwm(*source->slots.front().stream);
    // This check has to come before the sprite count is asked for, since an unknown version gives
    // no file object.
    if (!source->file) {
        g_logger.error("Invalid CWM file version - {}", path);
        return nullptr;
    }
    if (source->file->getSpriteCount() == 0) {
        g_logger.error("Failed to load sprites from '{}' - no sprites", path);
        return nullptr;
    }
    return source;
}

void SpriteManager::reload()
{
    const auto current = m_source.load();
    if (!current)
        return;
    try {
        // The constructor chooses the number of streams anew from the current loading mode. The
        // parsed tables are carried over, and if opening throws, the current source stays in use.
        auto reopened = std::make_shared<Source>(current->path);
        reopened->file = current->file;
        m_source.store(std::move(reopened));
    } catch (const std::exception& error) {
        logLoadFailure(current->path, error);
    }
}

void SpriteManager::unload()
{
    m_signature = 0;
    m_spritesCount = 0;
    m_source.store(nullptr);
}

std::shared_ptr<Image> SpriteManager::getSpriteImage(uint32_t id, bool& busy) const
{
    if (isUsingProtobuf())
        return g_spriteAppearances.getSpriteImage(static_cast<int>(id), busy);

    const auto source = m_source.load();
    if (!source)
        return nullptr;

    // Threads can share a slot: with 4 slots, thread indices 1 and 5 both get slot 1.
    Source::Slot& slot = source->slots[stdext::thread_index() % source->slots.size()];
    // The exchange tests and claims in one step, so two threads cannot both win. The loser returns
    // at once instead of waiting, and `busy` tells its caller to try again.
    if (slot.busy.exchange(true)) {
        busy = true;
        return nullptr;
    }
    // Declared only after the claim succeeded, so a refused thread never frees a slot that another
    // holds. It also runs when decoding throws, and `source` outlives it, which keeps the slot
    // reference valid.
    const stdext::scope_exit release([&slot] { slot.busy = false; });
    try {
        return source->file->readSprite(id, *slot.stream);
    } catch (const std::exception& error) {
        // `busy` stays untouched here, so the caller sees a missing sprite and not a reason to
        // retry.
        g_logger.error("Failed to get sprite id {}: {}", id, error.what());
        return nullptr;
    }
}
