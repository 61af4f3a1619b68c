#include "framework/net/proxy/proxy_selection.h"

namespace {

/// Keeps a session from hopping between proxies whose pings merely jitter.
constexpr uint32_t exchangeMargin = 20;

} // namespace

ProxySelection chooseProxies(std::span<const ProxyStanding> standings, size_t maxProxies)
{
    std::optional<size_t> best;
    std::optional<size_t> worst;
    std::optional<size_t> candidate;
    size_t carriers = 0;
    for (size_t i = 0; i < standings.size(); ++i) {
        const auto [score, carriesSession] = standings[i];
        std::optional<size_t>& lowest = carriesSession ? best : candidate;
        if (!lowest || score < standings[*lowest].score)
            lowest = i;
        if (carriesSession && (!worst || score > standings[*worst].score))
            worst = i;
        carriers += carriesSession ? 1 : 0;
    }

    if (carriers < maxProxies)
        return {candidate, std::nullopt};
    if (candidate && worst && worst != best && standings[*worst].score > standings[*candidate].score + exchangeMargin)
        return {candidate, worst};
    return {};
}
