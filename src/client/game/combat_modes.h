#pragma once

#include <cstdint>

namespace Qvn {

// Scripts and the server give these their meaning, so any byte is a valid mode.
enum class FightModes : uint8_t {};
enum class ChaseModes : uint8_t {};
enum class PVPModes : uint8_t {};

} // namespace Qvn

/// How the character fights, as a session starts out.
struct CombatModes {
    Qvn::FightModes fight{2};
    Qvn::ChaseModes chase{};
    bool safeFight = true;
    Qvn::PVPModes pvp{};
};
