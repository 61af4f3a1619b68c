#pragma once

#include "framework/net/io_context.h"

#include <cstdint>

namespace net {

/// The context of all connections and listening servers. Connection::poll runs it on the logic thread.
IoContext& networkContext();

/// Pending operations keep their object alive. Such an object holds a hook that ends them, so that it is released
/// while the script engine still exists. Logic thread only.
class ShutdownHook {
public:
    explicit ShutdownHook(std::function<void()> action);
    ~ShutdownHook();
    ShutdownHook(const ShutdownHook&) = delete;
    ShutdownHook& operator=(const ShutdownHook&) = delete;

    /// Runs and drops every hook. An action may destroy any hook, its own included.
    static void runAll();

private:
    uint64_t m_id;
};

} // namespace net
