#pragma once

#include "framework/net/proxy/relay_timings.h"
#include "framework/net/proxy/session.h"

#include <string>

/// The relay proxies that the scripts configured, the sessions that run over them, and the thread on which both
/// live. Logic thread only.
class ProxyManager {
public:
    ProxyManager();
    ~ProxyManager();

    void init(const RelayTimings& timings = {});
    void terminate();

    /// Does nothing, whatever the priority, when this host and port are known.
    void addProxy(const std::string& host, uint16_t port, int priority);
    void removeProxy(const std::string& host, uint16_t port);

    /// Ends every session and forgets every proxy.
    void clear();

    /// How many proxies carry each later session; at least one.
    void setMaxActiveProxies(int count);
    /// What a new manager starts with.
    static constexpr int defaultMaxActiveProxies = 2;

    bool hasProxies() const { return !m_proxies.empty(); }

    /// The pings, and the statistics, by "host:port".
    std::map<std::string, uint32_t> getProxies() const;
    std::map<std::string, std::string> getProxiesDebugInfo() const;

    /// The lowest ping that has been measured, or 0.
    int getPing() const;

    /// Starts a session to a port of the game server, and returns its id.
    uint32_t addSession(uint16_t port, Session::DataHandler dataHandler, Session::CloseHandler closeHandler);
    SessionPtr findSession(uint32_t sessionId) const;
    void removeSession(uint32_t sessionId);

private:
    std::unique_ptr<ProxyContext> m_context;
    bool m_started = false;
    int m_maxActiveProxies = defaultMaxActiveProxies;
    std::map<std::string, std::shared_ptr<Proxy>> m_proxies;
    std::map<uint32_t, std::weak_ptr<Session>> m_sessions;
};

extern ProxyManager g_proxy;
