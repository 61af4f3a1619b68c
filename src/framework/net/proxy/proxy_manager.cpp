#include "framework/net/proxy/proxy_manager.h"

#include "framework/net/network_error.h"
#include "framework/net/proxy/proxy.h"
#include "framework/net/proxy/proxy_context.h"

#include <algorithm>
#include <utility>

ProxyManager g_proxy;

namespace {

std::string keyOf(const std::string& host, uint16_t port)
{
    return host + ':' + std::to_string(port);
}

} // namespace

ProxyManager::ProxyManager() : m_context(std::make_unique<ProxyContext>()) {}

ProxyManager::~ProxyManager()
{
    terminate();
}

void ProxyManager::init(const RelayTimings& timings)
{
    if (std::exchange(m_started, true))
        return;
    m_context->timings = timings;
    m_context->io.startThread();
}

void ProxyManager::terminate()
{
    if (!std::exchange(m_started, false))
        return;
    clear();
    m_context->io.joinThread();
}

void ProxyManager::addProxy(const std::string& host, uint16_t port, int priority)
{
    ProxyPtr& proxy = m_proxies[keyOf(host, port)];
    if (proxy)
        return;
    proxy = std::make_shared<Proxy>(*m_context, host, port, priority);
    proxy->start();
}

void ProxyManager::removeProxy(const std::string& host, uint16_t port)
{
    if (const auto entry = m_proxies.extract(keyOf(host, port)))
        entry.mapped()->stop();
}

void ProxyManager::clear()
{
    while (!m_sessions.empty())
        removeSession(m_sessions.begin()->first);
    for (const auto& [key, proxy] : std::exchange(m_proxies, {}))
        proxy->stop();
}

void ProxyManager::setMaxActiveProxies(int count)
{
    m_maxActiveProxies = std::max(count, 1);
}

std::map<std::string, uint32_t> ProxyManager::getProxies() const
{
    std::map<std::string, uint32_t> pings;
    for (const auto& [key, proxy] : m_proxies)
        pings[key] = proxy->getPing();
    return pings;
}

std::map<std::string, std::string> ProxyManager::getProxiesDebugInfo() const
{
    std::map<std::string, std::string> statistics;
    for (const auto& [key, proxy] : m_proxies)
        statistics[key] = proxy->getDebugInfo();
    return statistics;
}

int ProxyManager::getPing() const
{
    uint32_t lowest = 0;
    for (const auto& [key, proxy] : m_proxies) {
        const uint32_t ping = proxy->getPing();
        if (ping != 0 && (lowest == 0 || ping < lowest))
            lowest = ping;
    }
    return static_cast<int>(lowest);
}

uint32_t ProxyManager::addSession(uint16_t port, Session::DataHandler dataHandler, Session::CloseHandler closeHandler)
{
    const auto session = std::make_shared<Session>(*m_context, port, static_cast<size_t>(m_maxActiveProxies),
                                                   std::move(dataHandler), std::move(closeHandler));
    session->start();
    m_sessions[session->getId()] = session;
    return session->getId();
}

SessionPtr ProxyManager::findSession(uint32_t sessionId) const
{
    const auto entry = m_sessions.find(sessionId);
    return entry != m_sessions.end() ? entry->second.lock() : nullptr;
}

void ProxyManager::removeSession(uint32_t sessionId)
{
    if (const SessionPtr session = findSession(sessionId))
        session->terminate(net::endOfFile());
    m_sessions.erase(sessionId);
}
