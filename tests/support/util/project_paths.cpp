/*
 * Joins names to the source and binary directories that macros give.
 */
#include "support/util/project_paths.h"

std::string sourcePath(std::string_view relative)
{
    return std::string(KORVU_SOURCE_DIR "/").append(relative);
}

std::string programPath()
{
    return KORVU_BINARY_DIR "/korvu";
}
