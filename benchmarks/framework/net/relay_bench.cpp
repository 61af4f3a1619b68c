/*
 * Checks that the time Session takes to put packets in order grows about linearly with their
 * number.
 */
#include "framework/net/proxy/proxy_context.h"
#include "framework/net/proxy/session.h"
#include "support/comparison.h"

#include <array>

namespace {

/// The worst order: every packet waits for the one that comes last.
bench::Comparison::Side reordering(uint32_t count)
{
    return [count](benchmark::State& state) {
        ProxyContext context;
        const std::array<uint8_t, 32> packet{};
        for (auto _ : state) {
            uint32_t delivered = 0;
            Session session(context, 0, 1, [&](const net::SharedBytes&) { ++delivered; }, {});
            // Ids run down to 1, so the others are held until it arrives and releases them all.
            // Quadratic work would cost about 100 times as much for ten times the packets, far
            // over the bound of 20.
            for (uint32_t id = count; id > 0; --id)
                session.onProxyPacket(id, 0, packet);
            if (delivered != count)
                state.SkipWithError("packets were lost");
        }
    };
}

const bench::Comparison scaling("Reordering 100,000 relayed packets against 10,000", 20, reordering(100'000),
                                reordering(10'000));

} // namespace
