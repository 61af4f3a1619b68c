#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

/// A ready proxy as one session sees it.
struct ProxyStanding {
    uint32_t score = 0;
    bool carriesSession = false;
};

/// Indices into the standings.
struct ProxySelection {
    std::optional<size_t> join;
    std::optional<size_t> leave;
};

/// One step towards the best set of proxies: the best free one fills an open place, or takes the place of the worst
/// when it is clearly better. A session's only proxy is never exchanged. Ties go to the earlier proxy.
ProxySelection chooseProxies(std::span<const ProxyStanding> standings, size_t maxProxies);
