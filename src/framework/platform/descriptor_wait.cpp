#include "framework/platform/descriptor_wait.h"

#include <poll.h>

bool waitUntilReadable(int descriptor, std::chrono::milliseconds timeout)
{
    pollfd entry{.fd = descriptor, .events = POLLIN, .revents = 0};
    return poll(&entry, 1, static_cast<int>(timeout.count())) != 0;
}
