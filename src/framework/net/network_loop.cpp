#include "framework/net/network_loop.h"

#include <map>

namespace net {

namespace {

struct NetworkLoop {
    IoContext context;
    std::map<uint64_t, std::function<void()>> shutdownActions;
    uint64_t nextHookId = 0;
};

/// Never destroyed: globals may hold connections to the very end, and destroying the context would wait for a
/// name lookup that is still running.
NetworkLoop& networkLoop()
{
    static auto* const loop = new NetworkLoop;
    return *loop;
}

} // namespace

IoContext& networkContext()
{
    return networkLoop().context;
}

ShutdownHook::ShutdownHook(std::function<void()> action) : m_id(networkLoop().nextHookId++)
{
    networkLoop().shutdownActions.emplace(m_id, std::move(action));
}

ShutdownHook::~ShutdownHook()
{
    networkLoop().shutdownActions.erase(m_id);
}

void ShutdownHook::runAll()
{
    auto& actions = networkLoop().shutdownActions;
    while (!actions.empty())
        actions.extract(actions.begin()).mapped()();
}

} // namespace net
