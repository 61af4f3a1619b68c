#pragma once

#include "client/assets/direction.h"

#include <fmt/core.h>

#include <cstddef>
#include <cstdint>
#include <string>

template<class T>
struct LuaValue;

/// A cell of the world: x grows to the east, y to the south and z downwards. The default is the invalid position.
/// Scripts can supply any 32-bit coordinate, so moves wrap around rather than overflow.
struct Position {
    static constexpr int32_t invalidCoordinate = 65535;
    static constexpr uint8_t invalidFloor = 255;

    int32_t x = invalidCoordinate;
    int32_t y = invalidCoordinate;
    uint8_t z = invalidFloor;

    constexpr Position() = default;
    constexpr Position(int32_t column, int32_t row, int floor) : x(column), y(row), z(static_cast<uint8_t>(floor)) {}

    constexpr bool operator==(const Position&) const = default;

    constexpr bool isValid() const { return *this != Position(); }

    /// Whether a tile can exist here. Inventory and container slots are valid positions off the map.
    bool isMapPosition() const;

    constexpr Position translated(int dx, int dy, int dz = 0) const
    {
        return {static_cast<int32_t>(int64_t{x} + dx), static_cast<int32_t>(int64_t{y} + dy),
                static_cast<uint8_t>(int64_t{z} + dz)};
    }

    /// The neighbouring cell; this very position for anything but the eight directions.
    Position translatedToDirection(Qvn::Direction direction) const;

    /// "x,y,z"
    std::string toString() const;
};

/// Radians in [0, 2 pi), counter-clockwise from east; -1 when both lie in one column, whatever their floors.
double getAngleFromPos(const Position& from, const Position& to);

/// The nearest of the eight directions; east when both lie in one column.
Qvn::Direction getDirectionFromPos(const Position& from, const Position& to);

template<>
struct std::hash<Position> {
    constexpr size_t operator()(const Position& position) const noexcept
    {
        const auto cell = static_cast<uint32_t>(position.x) * 8192U + static_cast<uint32_t>(position.y);
        return static_cast<size_t>(static_cast<int32_t>(cell * 16U + position.z));
    }
};

template<>
struct fmt::formatter<Position> {
    static constexpr auto parse(format_parse_context& context) { return context.begin(); }

    template<typename Context>
    auto format(const Position& position, Context& context) const
    {
        return fmt::format_to(context.out(), "{}", position.toString());
    }
};

/// {x, y, z} in scripts. The invalid position is pushed as nil, but only a table is read.
template<>
struct LuaValue<Position> {
    static void push(const Position& position);
    static bool read(int index, Position& position);
};
