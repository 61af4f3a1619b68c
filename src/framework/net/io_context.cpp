/*
 * Queues handlers on an Asio context and runs them either in poll, on the caller's thread, or on a
 * thread of its own. With a thread, a work guard keeps the loop waiting while there is nothing to
 * do. joinThread drops that guard and lets pending work finish, whereas the destructor stops the
 * context first and abandons what has not run yet.
 */
#include "framework/net/io_context.h"

#include "framework/core/logger.h"
#include "framework/net/network_error.h"
#include "framework/platform/crash_reporter.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <optional>
#include <thread>

namespace asio = boost::asio;

namespace net {

namespace {

/// Asio lets a handler's exception out of its loop, which can then simply be entered again.
template<typename Loop>
void runToEnd(Loop loop)
{
    // A normal return ends the loop; after an exception it is entered again for the handlers still
    // queued.
    for (;;) {
        try {
            loop();
            return;
        } catch (const std::exception& exception) {
            g_logger.error("Exception in a network handler: {}", exception.what());
        }
    }
}

} // namespace

// The context comes first and is therefore destroyed last, after the guard that refers to it.
struct IoContext::State {
    asio::io_context context;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::thread thread;
};

IoContext::IoContext() : m_state(std::make_unique<State>()) {}

IoContext::~IoContext()
{
    // Without the stop, the join would wait for every pending timer and operation.
    m_state->context.stop();
    joinThread();
}

asio::io_context& IoContext::get()
{
    return m_state->context;
}

void IoContext::post(std::function<void()> task)
{
    asio::post(m_state->context, std::move(task));
}

void IoContext::postAfter(int milliseconds, std::function<void()> task)
{
    // The handler owns the timer, since destroying a timer cancels its wait. Nothing else can
    // reach it to cancel it, so the error code is ignored.
    const auto timer = std::make_shared<asio::steady_timer>(m_state->context, std::chrono::milliseconds(milliseconds));
    timer->async_wait([timer, task = std::move(task)](const boost::system::error_code&) { task(); });
}

void IoContext::poll()
{
    runToEnd([&context = m_state->context] {
        // A context that runs out of work is left stopped, and poll would then return at once
        // without running newer handlers.
        if (context.stopped())
            context.restart();
        context.poll();
    });
}

void IoContext::startThread()
{
    if (m_state->thread.joinable())
        return;
    // Needed after an earlier run, which leaves the context stopped.
    m_state->context.restart();
    // The guard must exist before the thread starts, or run could find no work and return
    // immediately.
    m_state->work.emplace(m_state->context.get_executor());
    m_state->thread = std::thread([&context = m_state->context] {
        // Without a spare stack of its own, a stack overflow here would end the process with no report.
        crash_reporter::prepareThread();
        runToEnd([&] { context.run(); });
    });
}

void IoContext::joinThread()
{
    m_state->work.reset();
    if (m_state->thread.joinable())
        m_state->thread.join();
}

std::error_code toErrorCode(const boost::system::error_code& error)
{
    // Asio reports the end of a stream in a category of its own; this makes it comparable with
    // endOfFile().
    if (error == asio::error::eof)
        return endOfFile();
    // Moved to the standard system category, so that comparisons with codes such as timedOut()
    // hold.
    if (error.category() == boost::system::system_category())
        return {error.value(), std::system_category()};
    return error;
}

} // namespace net
