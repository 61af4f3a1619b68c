#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

/// A cell of the game's world, as the sound system knows it. The default is the invalid position.
struct SoundCell {
    int32_t x = 65535;
    int32_t y = 65535;
    uint8_t z = 255;

    constexpr SoundCell() = default;
    constexpr SoundCell(int32_t column, int32_t row, uint8_t floor) : x(column), y(row), z(floor) {}

    /// Lets the game pass its own position type, which the framework cannot name.
    template<class Position>
        requires requires(const Position& position) { position.x + position.y + position.z; }
    constexpr SoundCell(const Position& position) : SoundCell(position.x, position.y, position.z)
    {
    }

    constexpr bool operator==(const SoundCell&) const = default;

    /// In tiles; floors do not count.
    double distanceTo(const SoundCell& other) const
    {
        const double dx = static_cast<double>(x) - other.x;
        const double dy = static_cast<double>(y) - other.y;
        return std::sqrt(dx * dx + dy * dy);
    }

    template<class Hash>
    friend Hash AbslHashValue(Hash hash, const SoundCell& cell)
    {
        return Hash::combine(std::move(hash), cell.x, cell.y, cell.z);
    }
};

/// What the sound system asks of the game. The answers given here are those of a program without one.
class SoundWorld {
public:
    virtual ~SoundWorld() = default;

    virtual int getProtocolVersion() const { return 0; }
    virtual int getClientVersion() const { return 0; }

    /// Whether a tile can exist there.
    virtual bool isMapPosition(const SoundCell& /*cell*/) const { return false; }
    /// Where the local player is; none without a player, or while it is off the map.
    virtual std::optional<SoundCell> getListenerPosition() const { return std::nullopt; }
    /// Appends the appearance ids of the items on that tile, in the tile's order. The cell may lie off the map.
    virtual void collectItemIds(const SoundCell& /*cell*/, std::vector<uint32_t>& /*ids*/) const {}
};
