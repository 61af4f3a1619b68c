#pragma once

#include "framework/util/color.h"

#include <optional>

/// The predefined colour of exactly that spelling, else the CSS colour of that name in any letter case.
/// The two sets disagree: "gray" is not "Gray".
std::optional<Color> findNamedColor(std::string_view name);
