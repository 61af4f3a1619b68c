#pragma once

#include "framework/graphics/declarations.h"

#include <string_view>

/// Decodes the uncompressed 24-bit and 32-bit BMP files that chunks hold; null for anything else.
ImagePtr readSatelliteBitmap(std::string_view file);
