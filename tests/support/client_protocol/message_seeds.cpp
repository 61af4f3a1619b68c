/*
 * Packs a message with its version and features into one fuzzer input and, where the environment
 * asks for it, writes that to disk.
 */
#include "support/client_protocol/message_seeds.h"

#include "support/util/files.h"

#include <fmt/core.h>

#include <cstdlib>
#include <functional>

std::string messageSeed(uint16_t version, const std::vector<Feature>& features, std::string_view message)
{
    // The feature bits are rounded up to whole bytes and start at zero. Version 1098 (0x044a) is
    // stored as 4a 04.
    std::string seed(2 + (Qvn::gameFeatureCount + 7) / 8, '\0');
    seed[0] = static_cast<char>(version & 0xff);
    seed[1] = static_cast<char>(version >> 8);
    for (const Feature feature : features) {
        const auto number = static_cast<size_t>(feature);
        // Feature number 10 sets bit 2 of byte 3, as 2 + 10 / 8 is 3.
        seed[2 + number / 8] = static_cast<char>(seed[2 + number / 8] | 1 << number % 8);
    }
    return seed.append(message);
}

void keepMessageSeed(uint16_t version, const std::vector<Feature>& features, std::string_view message)
{
    const char* directory = std::getenv("KORVU_FUZZ_SEEDS");
    if (directory == nullptr || *directory == '\0')
        return;
    const std::string seed = messageSeed(version, features, message);
    // Named by content, so that a message that many tests send is kept once.
    writeRealFile(fmt::format("{}/messages/test-{:016x}", directory, std::hash<std::string>()(seed)), seed);
}
