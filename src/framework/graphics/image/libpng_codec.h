#pragma once

#include "framework/graphics/image/image.h"

#include <span>
#include <stdexcept>

class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Decodes the one picture that a PNG reader without animation support sees. Throws `PngError`.
ImagePtr decodeStillPng(std::span<const uint8_t> data);
