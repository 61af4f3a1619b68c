#pragma once

#include <AL/efx-presets.h>

#include <string_view>

using ReverbPreset = EFXEAXREVERBPROPERTIES;

/// Names are case-sensitive. Null for an unknown one.
const ReverbPreset* findReverbPreset(std::string_view name);
