#pragma once

#include "framework/graphics/declarations.h"
#include "framework/util/rect.h"

#include <string>

/// Main thread. Reads an area of the current target. OpenGL counts rows from the bottom, in `area` and in the result.
ImagePtr readPixels(const Rect& area);

/// Turns what `readPixels` gave upright, makes it opaque and saves it as a PNG file, all on the thread pool. A failure
/// is logged behind `errorPrefix`.
void saveScreenshot(ImagePtr pixels, std::string file, std::string errorPrefix);
