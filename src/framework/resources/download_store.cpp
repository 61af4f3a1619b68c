#include "framework/resources/download_store.h"

DownloadStore g_downloads;

namespace {

std::string_view keyOf(std::string_view path)
{
    return path.substr(path.starts_with('/') ? 1 : 0);
}

} // namespace

void DownloadStore::store(std::string_view path, std::string body)
{
    Body shared = std::make_shared<const std::string>(std::move(body));
    const std::lock_guard lock(m_mutex);
    m_bodies.insert_or_assign(std::string(keyOf(path)), std::move(shared));
}

DownloadStore::Body DownloadStore::find(std::string_view path) const
{
    const std::lock_guard lock(m_mutex);
    const auto entry = m_bodies.find(keyOf(path));
    return entry != m_bodies.end() ? entry->second : nullptr;
}

void DownloadStore::clear()
{
    const std::lock_guard lock(m_mutex);
    m_bodies.clear();
}
