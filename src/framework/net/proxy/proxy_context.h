#pragma once

#include "framework/net/io_context.h"
#include "framework/net/proxy/relay_frame.h"
#include "framework/net/proxy/relay_timings.h"

#include <map>

class Proxy;
class Session;

/// What the proxies and the sessions share. Other threads may only post to `io`.
struct ProxyContext {
    net::IoContext io;
    RelayTimings timings;
    uint32_t instanceId = relay::drawId();
    std::vector<std::shared_ptr<Proxy>> runningProxies;
    std::map<uint32_t, std::weak_ptr<Session>> sessionsById;
};
