#pragma once

#include "client/assets/game_feature.h"

#include <string>
#include <string_view>
#include <vector>

/// An input of the fuzz target for server messages: the client version in 16 bits, a bit for each feature from the
/// lowest on, then the message.
std::string messageSeed(uint16_t version, const std::vector<Feature>& features, std::string_view message);

/// Where the environment names a directory in KORVU_FUZZ_SEEDS, keeps a message that a test hands the client there, in
/// "messages", so that the fuzzer starts from what the tests know to be well formed.
void keepMessageSeed(uint16_t version, const std::vector<Feature>& features, std::string_view message);
