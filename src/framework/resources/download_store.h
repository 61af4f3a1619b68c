#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

/// The bodies of finished downloads. The HTTP service fills it, and the resource manager shows it under
/// "/downloads/". A path's key is the path less one leading "/". Any thread may call anything.
class DownloadStore {
public:
    using Body = std::shared_ptr<const std::string>;

    /// Replaces an earlier body of the same key.
    void store(std::string_view path, std::string body);
    /// Null when there is none.
    Body find(std::string_view path) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::map<std::string, Body, std::less<>> m_bodies;
};

extern DownloadStore g_downloads;
