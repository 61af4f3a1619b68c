/*
 * Names positions in a box as bit flags, three single bits for each axis, to be joined with
 * bitwise or.
 */
#pragma once

namespace Fw {

enum AlignmentFlag : int {
    AlignNone = 0,
    AlignLeft = 1,
    AlignRight = 2,
    AlignTop = 4,
    AlignBottom = 8,
    AlignHorizontalCenter = 16,
    AlignVerticalCenter = 32,
    // Each combination takes one bit per axis: this is 4 | 1 = 5, and AlignCenter is 16 | 32 = 48.
    AlignTopLeft = AlignTop | AlignLeft,
    AlignTopRight = AlignTop | AlignRight,
    AlignBottomLeft = AlignBottom | AlignLeft,
    AlignBottomRight = AlignBottom | AlignRight,
    AlignTopCenter = AlignTop | AlignHorizontalCenter,
    AlignBottomCenter = AlignBottom | AlignHorizontalCenter,
    AlignLeftCenter = AlignLeft | AlignVerticalCenter,
    AlignRightCenter = AlignRight | AlignVerticalCenter,
    AlignCenter = AlignHorizontalCenter | AlignVerticalCenter,
};

} // namespace Fw
