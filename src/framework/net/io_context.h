#pragma once

#include <functional>
#include <memory>
#include <system_error>

namespace boost::asio {
class io_context;
}

namespace boost::system {
class error_code;
}

namespace net {

/// An Asio context behind a header that is cheap to include. It is either polled or run by a thread of its own.
/// An exception that leaves a handler is logged, and the other handlers still run.
class IoContext {
public:
    IoContext();
    ~IoContext();

    boost::asio::io_context& get();

    /// Any thread.
    void post(std::function<void()> task);
    void postAfter(int milliseconds, std::function<void()> task);

    /// Runs the handlers that are ready, and those that become so meanwhile, without waiting.
    void poll();

    void startThread();

    /// Waits until the last pending operation has completed. Does nothing without a thread.
    void joinThread();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

std::error_code toErrorCode(const boost::system::error_code& error);

} // namespace net
