/*
 * Words the warning for an animation too large; `beyond` follows the frame count directly, so it
 * brings its own separator.
 */
#include "framework/graphics/image/image_codecs.h"

#include "framework/core/logger.h"

void warnAnimationTooLarge(std::string_view format, Size size, int64_t frames, std::string_view beyond,
                           std::string_view shown)
{
    g_logger.warning("{} animation too large ({}x{}, {} frames{}); only the {} is shown.", format, size.width(),
                     size.height(), frames, beyond, shown);
}
