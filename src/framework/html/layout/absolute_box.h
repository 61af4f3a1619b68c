#pragma once

#include "framework/html/layout/box.h"

namespace html_layout {

/// Whether "top", "left" and so on has a value.
inline bool isSet(const SizeSpec& offset)
{
    return offset.unit != SizeUnit::Auto;
}

/// Sizes an absolute widget by its content or its offsets, and replaces its margins by those offsets.
void sizeAbsoluteBox(UIWidget& widget, const UIWidget& positionParent);

} // namespace html_layout
