/*
 * Filters messages, writes them and passes them on to a callback. `log` writes at once on the
 * script thread and posts itself to `g_dispatcher` from others. `write` stores the line in the
 * history under the mutex, then posts `deliver`, which calls the callback in a later turn. Fatal
 * messages skip the dispatcher: they are written on the failing thread, shown, and end the
 * process.
 */
#include "framework/core/logger.h"

#include "framework/core/event_dispatcher.h"
#include "framework/core/log_output.h"
#include "framework/core/thread_roles.h"
#include "framework/util/scope_exit.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <mutex>

Logger g_logger;

namespace {

constexpr int fatalExitStatus = 255;

// Tells `logCallbackFailure` that this thread is inside the callback.
thread_local bool insideOnLog = false;

/// The qualified name within a function's signature.
std::string_view functionName(std::string_view location)
{
    // `void Foo::bar(int)` is cut to `void Foo::bar`, then to `Foo::bar`.
    location = location.substr(0, location.find('('));
    const size_t blank = location.rfind(' ');
    return blank == std::string_view::npos ? location : location.substr(blank + 1);
}

} // namespace

/// No callback is called, or destroyed, under the mutex: any of them may log.
struct Logger::State {
    std::mutex mutex;
    LogOutput output;
    std::deque<LogMessage> history;
    std::shared_ptr<const OnLog> onLog;
    std::function<std::string()> tracebackProvider;
    std::function<void(std::string_view)> fatalErrorDisplay;

    template<typename T>
    T read(const T& member)
    {
        const std::lock_guard lock(mutex);
        // Returns a copy, which the caller can call after the lock is gone.
        return member;
    }

    template<typename T>
    void exchange(T& member, T& value)
    {
        const std::lock_guard lock(mutex);
        // The old value ends up in the caller's variable and is destroyed there, outside the lock.
        member.swap(value);
    }
};

Logger::Logger() : m_state(std::make_unique<State>()) {}
Logger::~Logger() = default;

bool Logger::accepts(Fw::LogLevel level) const
{
    if (level == Fw::LogFatal)
        return true;
    // Once a fatal error has been seen, only levels above info still pass.
    return level > Fw::LogDebug && level >= m_level && (level > Fw::LogInfo || !m_fatalSeen);
}

void Logger::log(Fw::LogLevel level, std::string_view text)
{
    // Does not return, so only lower levels go on from here.
    if (level == Fw::LogFatal)
        fatal(text);
    if (!accepts(level))
        return;
    if (isScriptThread())
        write(level, text, true);
    else
        g_dispatcher.addEvent([this, level, text = std::string(text)] { log(level, text); });
}

void Logger::logFunc(Fw::LogLevel level, std::string_view text, std::string_view location)
{
    if (!accepts(level))
        return;

    std::string message(text);
    if (const std::string_view name = functionName(location); !name.empty()) {
        // Whatever script is running did not cause what another thread reports.
        if (const auto traceback = m_state->read(m_state->tracebackProvider); traceback && isScriptThread())
            message += traceback();
        message += "\nat:\n\t[C++]: ";
        message += name;
    }
    log(level, message);
}

void Logger::logCallbackFailure(std::string_view text)
{
    // Inside the callback, an ordinary error would be delivered to the callback that just failed,
    // and could fail again without end. It is written without notifying instead.
    if (!insideOnLog)
        error(text);
    else if (accepts(Fw::LogError))
        write(Fw::LogError, text, false);
}

void Logger::fatal(std::string_view text)
{
    // Not posted, since the process ends before another turn could run it.
    write(Fw::LogFatal, text, false);
    end(text, fatalExitStatus);
}

void Logger::refuseToRun(std::string_view text)
{
    write(Fw::LogError, text, false);
    end(text, fatalExitStatus);
}

void Logger::end(std::string_view text, int status)
{
    // A second thread that fails waits here, so that it does not take the first one's box off the screen.
    static std::recursive_mutex ending;
    const std::lock_guard lock(ending);
    // The mutex is recursive because the display may fail on this same thread. That second entry
    // finds the flag set and goes straight to the exit.
    if (!m_fatalSeen.exchange(true)) {
        if (const auto display = m_state->read(m_state->fatalErrorDisplay))
            display(text);
    }

    // Other threads are still using the globals that a normal exit would destroy.
    static_cast<void>(std::fflush(nullptr));
    // `_Exit` need not flush the C streams, hence the `fflush` before it.
    std::_Exit(status);
}

void Logger::write(Fw::LogLevel level, std::string_view text, bool notify)
{
    std::unique_lock lock(m_state->mutex);
    LogMessage message{level, m_state->output.write(level, text), std::time(nullptr)};
    m_state->history.push_back(message);
    if (m_state->history.size() > historySize)
        m_state->history.pop_front();
    // Tested under the lock. `deliver` reads the callback again, so one that is removed meanwhile
    // is not called.
    notify = notify && m_state->onLog;
    lock.unlock();

    if (notify)
        g_dispatcher.addEvent([this, message = std::move(message)] { deliver(message); });
}

void Logger::deliver(const LogMessage& message)
{
    // Our share keeps the callback alive should it replace itself.
    if (const auto callback = m_state->read(m_state->onLog)) {
        const stdext::scoped_value inside(insideOnLog, true);
        (*callback)(message.level, message.text, message.time);
    }
}

void Logger::setLogFile(const std::string& path)
{
    if (!isScriptThread()) {
        g_dispatcher.addEvent([this, path] { setLogFile(path); });
        return;
    }

    std::unique_lock lock(m_state->mutex);
    const std::vector<std::string> errors = m_state->output.openFile(path);
    // Released first, because `error` locks the same mutex again in `write`.
    lock.unlock();
    for (const std::string& text : errors)
        error(text);
}

void Logger::setOnLog(OnLog callback)
{
    // An empty callback is stored as null, so that `write` posts nothing for it.
    std::shared_ptr<const OnLog> shared = callback ? std::make_shared<const OnLog>(std::move(callback)) : nullptr;
    m_state->exchange(m_state->onLog, shared);
}

void Logger::fireOldMessages()
{
    // Walks a copy, since the callback may log or clear the history meanwhile.
    for (const LogMessage& message : getHistory())
        deliver(message);
}

std::vector<LogMessage> Logger::getHistory() const
{
    const std::lock_guard lock(m_state->mutex);
    return {m_state->history.begin(), m_state->history.end()};
}

void Logger::clearHistory()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->history.clear();
}

void Logger::setTracebackProvider(std::function<std::string()> provider)
{
    m_state->exchange(m_state->tracebackProvider, provider);
}

void Logger::setFatalErrorDisplay(std::function<void(std::string_view text)> display)
{
    m_state->exchange(m_state->fatalErrorDisplay, display);
}
