#include "framework/core/thread_roles.h"

#include "framework/util/thread_index.h"

#include <atomic>

namespace {

constexpr int noThread = -1;

// Static initialisation runs on the main thread, which so takes the first index.
const int mainThread = stdext::thread_index();
constinit std::atomic<int> logicThread{noThread};

} // namespace

bool isMainThread()
{
    return stdext::thread_index() == mainThread;
}

bool isScriptThread()
{
    const int owner = logicThread.load(std::memory_order_acquire);
    return owner == noThread || owner == stdext::thread_index();
}

bool hasLogicThread()
{
    return logicThread != noThread;
}

void claimLogicThread()
{
    logicThread = stdext::thread_index();
}

void releaseLogicThread()
{
    logicThread = noThread;
}
