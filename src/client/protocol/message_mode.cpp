/*
 * Translates message modes to the bytes of the current protocol version and back. Both directions
 * use one table, with a row for each mode and a column for each range of versions;
 * translateMessageModeToServer picks the cell, and the way back tries the rows through that same
 * function, so the two can't differ in their column. The value 255 marks an empty cell and is also
 * the answer for a mode without a byte.
 */
#include "client/protocol/message_mode.h"

#include "client/assets/game_version.h"

#include <algorithm>
#include <array>

namespace {

// Serves both as the mark of an empty cell and as a return value, so it can't be used as a real
// byte in the table.
constexpr uint8_t none = 255;

/// The protocol versions at which the columns of `serverBytes` begin.
constexpr std::array<int, 7> firstVersions = {740, 840, 861, 900, 1036, 1041, 1055};

/// One row for each mode.
constexpr std::array<std::array<uint8_t, firstVersions.size()>, Qvn::messageModeCount> serverBytes = {{
    {0, 0, 0, 0, 0, 0, 0},                    // 0
    {1, 1, 1, 1, 1, 1, 1},                    // 1
    {2, 2, 2, 2, 2, 2, 2},                    // 2
    {3, 3, 3, 3, 3, 3, 3},                    // 3
    {4, 6, 6, 4, 4, 4, 4},                    // 4
    {4, 6, 6, 5, 5, 5, 5},                    // 5
    {none, 8, 8, 6, 6, 6, 6},                 // 6
    {5, 7, 7, 7, 7, 7, 7},                    // 7
    {12, 15, 12, 8, 8, 8, 8},                 // 8
    {none, none, none, 9, 9, 9, 9},           // 9
    {none, none, 5, 10, 10, 11, 11},          // 10
    {none, 4, 4, 11, 12, 12, 12},             // 11
    {9, 12, 9, 12, 13, 13, 13},               // 12
    {10, 13, 10, 13, 14, 14, 14},             // 13
    {11, 14, 11, 14, 15, 15, 15},             // 14
    {11, 14, 11, 15, 16, 16, 16},             // 15
    {20, 23, 17, 16, 17, 17, 17},             // 16
    {18, 21, 15, 17, 18, 18, 18},             // 17
    {19, 22, 16, 18, 19, 19, 19},             // 18
    {23, 26, 20, 19, 20, 20, 21},             // 19
    {22, 25, 19, 20, 21, 21, 22},             // 20
    {none, none, none, 21, 22, 22, 23},       // 21
    {none, none, none, 22, 23, 23, 24},       // 22
    {none, none, none, 23, 24, 24, 25},       // 23
    {none, none, none, 24, 25, 25, 26},       // 24
    {none, none, none, 25, 26, 26, 27},       // 25
    {none, none, none, 26, 27, 27, 28},       // 26
    {none, none, none, 27, 28, 28, 29},       // 27
    {21, 24, 18, 28, 29, 29, 30},             // 28
    {none, none, none, 29, 30, 30, 31},       // 29
    {none, none, none, 30, 31, 31, 32},       // 30
    {none, none, none, 31, 32, 32, 33},       // 31
    {none, none, none, 32, 33, 33, 34},       // 32
    {none, none, none, 33, 34, 34, 35},       // 33
    {none, none, none, 34, 35, 35, 36},       // 34
    {none, none, none, 35, 36, 36, 37},       // 35
    {none, none, none, 36, 37, 37, 38},       // 36
    {none, none, none, 37, 38, 38, 39},       // 37
    {none, none, none, 38, 39, 49, 40},       // 38
    {none, none, none, 39, 40, 40, 41},       // 39
    {none, none, none, 40, 41, 41, 42},       // 40
    {none, none, none, 41, 42, none, 43},     // 41
    {none, none, none, 42, 43, none, 44},     // 42
    {17, 20, 14, none, none, none, none},     // 43
    {16, 19, 13, none, none, none, none},     // 44
    {25, 18, 22, none, none, none, none},     // 45
    {24, 27, 21, none, none, none, none},     // 46
    {6, 9, none, none, none, none, none},     // 47
    {7, 10, none, none, none, none, none},    // 48
    {8, 11, none, none, none, none, none},    // 49
    {none, none, none, none, none, none, 20}, // 50
    {none, 5, none, none, none, 10, 10},      // 51
    {none, none, none, none, none, none, 48}, // 52
    {none, none, none, none, none, none, 49}, // 53
    {none, none, none, none, none, none, 50}, // 54
    {none, none, none, none, none, none, 51}, // 55
    {none, none, none, none, none, none, 52}, // 56
}};

/// Below version 900 a byte can serve two modes. These two are the ones that it never stands for on arrival.
bool isOnlySentAs(size_t mode)
{
    // In version 740 the byte 4 stands in the rows 4 and 5, and the byte 11 in the rows 14 and 15.
    // Passing over 5 and 14 makes them arrive as 4 and 15, although the other two can still be
    // sent. From 900 on these rows have bytes of their own.
    return (mode == 5 || mode == 14) && protocolVersion() < 900;
}

} // namespace

uint8_t translateMessageModeToServer(Qvn::MessageMode mode)
{
    // The number of the mode is its row, so the order of the rows must follow the enumeration.
    // Rows missing at the end would be filled with zeros, not with 255.
    const auto row = static_cast<size_t>(mode);
    // Counts the columns that have begun, which needs the versions in ascending order. Version 860
    // gives 2 and so the column of 840, 861 gives 3, and anything from 1055 gives 7, the last
    // column. Below 740 the count is 0.
    const auto begun = std::ranges::upper_bound(firstVersions, protocolVersion()) - firstVersions.begin();
    // Both tests come before the access, so a mode beyond the table or a version before the first
    // column gives 255 without an index out of range.
    return row < serverBytes.size() && begun > 0 ? serverBytes[row][static_cast<size_t>(begun - 1)] : none;
}

Qvn::MessageMode translateMessageModeFromServer(uint8_t serverByte)
{
    // The byte 255 is refused at the start, since it would match the first empty cell: in version
    // 740 that is mode 6.
    for (size_t row = 0; row < serverBytes.size() && serverByte != none; ++row) {
        const auto mode = static_cast<Qvn::MessageMode>(row);
        // The same byte can mean different modes: 20 is mode 19 in version 1041, but mode 50 from
        // 1055.
        if (translateMessageModeToServer(mode) == serverByte && !isOnlySentAs(row))
            return mode;
    }
    return Qvn::MessageMode::Invalid;
}
