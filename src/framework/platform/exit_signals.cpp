/*
 * Turns termination signals into a flag that a polling loop collects once; lock-free atomics are
 * the only state that the handler shares with it.
 */
#include "framework/platform/exit_signals.h"

#include <atomic>
#include <csignal>

namespace {

constinit std::atomic<bool> signalSeen{false};
constinit std::atomic<bool> requestTaken{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void exitSignalHandler(int /*signal*/)
{
    signalSeen = true;
}

void setHandler(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    // SA_RESTART lets interrupted calls such as read resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

} // namespace

void exit_signals::install()
{
    setHandler(SIGINT, exitSignalHandler);
    setHandler(SIGTERM, exitSignalHandler);
    setHandler(SIGHUP, exitSignalHandler);
    setHandler(SIGPIPE, SIG_IGN);
}

void exit_signals::restoreDefaults()
{
    setHandler(SIGINT, SIG_DFL);
    setHandler(SIGTERM, SIG_DFL);
    setHandler(SIGHUP, SIG_DFL);
}

bool exit_signals::takeRequest()
{
    // The exchange runs only after a signal was seen, so earlier polls don't use up the single
    // request.
    return signalSeen && !requestTaken.exchange(true);
}
